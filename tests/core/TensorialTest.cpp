#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/reachability/GroupTags.h"
#include "analysis/reachability/TensorialBuilder.h"
#include "model/ArcCollection.h"
#include "model/Links.h"
#include "support/ReachabilityFixture.h"

namespace tessaly::reachability {
namespace {

using namespace model;

// A chain of groups: group n has places p(2n-1) (one token) and p(2n), a
// local transition moving the token back, and the synchronising transition
// between n and n+1 takes the first place's token of both groups.
class TensorialTest : public testing::ReachabilityFixture {
 protected:
  TKelObject& Tagged(TKelObject& object, const std::string& tag) {
    object.SetGroup(tag);
    return object;
  }
  void Chain(int groups) {
    for (int n = 1; n <= groups; ++n) {
      const std::string g = "g" + std::to_string(n);
      Tagged(Place("p" + std::to_string(2 * n - 1), 1), g);
      Tagged(Place("p" + std::to_string(2 * n), 0), g);
    }
    for (int n = 1; n <= groups; ++n) {
      const std::string g = "g" + std::to_string(n);
      auto& back = Tagged(Transition("t" + std::to_string(n)), g);
      Tagged(Join<TclsLinkNormal>(*doc.FindObject("p" + std::to_string(2 * n)), back, 1), g);
      Tagged(Join<TclsLinkNormal>(back, *doc.FindObject("p" + std::to_string(2 * n - 1)), 1), g);
    }
    for (int n = 1; n < groups; ++n) {
      auto& s = Tagged(Transition("t" + std::to_string(10 + n)), "s" + std::to_string(n) + "-" + std::to_string(n + 1));
      for (int side : {n, n + 1}) {
        const std::string g = "g" + std::to_string(side);
        Tagged(Join<TclsLinkNormal>(*doc.FindObject("p" + std::to_string(2 * side - 1)), s, 1), g);
        Tagged(Join<TclsLinkNormal>(s, *doc.FindObject("p" + std::to_string(2 * side)), 1), g);
      }
    }
  }

  // Two groups whose pair leaves group 1 through two synchronising
  // transitions: t11 takes a token of p1 and one of p3 into transit (it is
  // the first one, reached by group 1's arc), t12 delivers them to p2 and
  // p4. t12 comes first in the document, so that t11 is moved before it.
  void InterfacePair(double tokens) {
    Tagged(Place("p1", tokens), "g1");
    Tagged(Place("p2", 0), "g1");
    Tagged(Place("p3", tokens), "g2");
    Tagged(Place("p4", 0), "g2");
    auto& deliver = Tagged(Transition("t12"), "s1-2");
    auto& take = Tagged(Transition("t11"), "s1-2");
    auto& back1 = Tagged(Transition("t1"), "g1");
    auto& back2 = Tagged(Transition("t2"), "g2");
    auto join = [&](const std::string& from, const std::string& to, const std::string& tag) {
      auto& arc = Join<TclsLinkNormal>(*doc.FindObject(from), *doc.FindObject(to), 1);
      arc.SetName(from + to);  // the build finds the arcs it redirects by name
      Tagged(arc, tag);
    };
    join("p1", "t11", "g1");
    join("p3", "t11", "g2");
    join("t12", "p2", "g1");
    join("t12", "p4", "g2");
    join("p2", "t1", "g1");
    join("t1", "p1", "g1");
    join("p4", "t2", "g2");
    join("t2", "p3", "g2");
    (void)deliver, (void)take, (void)back1, (void)back2;
  }

  // Every arc joins markings that differ by exactly the firing its label names.
  void ExpectEveryArcIsItsFiring() {
    const ReachabilityGraph& graph = *session.Graph();
    CollectArcsOfAll(doc);
    for (int m = 0; m < graph.Count(); ++m) {
      for (const GraphArc& arc : graph.Arcs(m)) {
        session.SelectRow(m);
        auto& t = dynamic_cast<TclsTrans&>(*doc.FindObject(graph.Label(arc.label)));
        ASSERT_TRUE(t.Open()) << "M" << m << " " << graph.Label(arc.label);
        t.Fire();
        for (int p = 0; p < graph.PositionCount(); ++p) {
          const auto& place = dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject(graph.Positions()[p].name));
          EXPECT_EQ(place.Tokens(), graph.Value(arc.target, p))
              << "M" << m << " -" << graph.Label(arc.label) << "-> M" << arc.target << " at " << place.Name();
        }
      }
    }
  }

  // A tensorial build of the net: its graph, each arc its firing, and the
  // document as it was before.
  void BuildAndCheck(const std::string& expectedLines) {
    CollectArcsOfAll(doc);
    const auto before = DocumentState();
    session.SetAlgorithm(ConstructionAlgorithm::Tensorial);
    session.Build();
    ASSERT_TRUE(session.GraphBuilt());
    EXPECT_EQ(Lines(), expectedLines);
    ExpectEveryArcIsItsFiring();
    session.Close();
    EXPECT_EQ(DocumentState(), before);
  }

  // What a build must leave as it was: every arc's ends, each place's tokens
  // and each transition's arc lists (taken whole before the first snapshot).
  std::vector<std::string> DocumentState() {
    std::vector<std::string> state;
    for (int i = 0; i < doc.ObjectCount(); ++i) {
      const TKelObject& object = doc.Objects(i);
      if (const auto* arc = dynamic_cast<const TclsLink*>(&object)) {
        state.push_back(arc->Source()->Name() + ">" + arc->Destination()->Name());
      } else if (const auto* p = dynamic_cast<const TclsNodeDiscrete*>(&object)) {
        state.push_back(p->Name() + "=" + std::to_string(p->Tokens()));
      } else if (const auto* t = dynamic_cast<const TclsTrans*>(&object)) {
        state.push_back(t->Name() + ":" + std::to_string(t->InputArcs().size()) + "/" + std::to_string(t->OutputArcs().size()));
      }
    }
    return state;
  }
};

TEST_F(TensorialTest, TwoGroupsOfTwoMarkingsGiveFourProductMarkings) {
  Chain(2);
  // R (group 2) outer, L (group 1) inner; the local arcs lifted twice, one
  // synchronised arc for the one pair of synchronising arcs.
  BuildAndCheck(
      "M0 = [1,0,1,0] [t11>M3;\n"
      "M1 = [0,1,1,0] [t1>M0;\n"
      "M2 = [1,0,0,1] [t2>M0;\n"
      "M3 = [0,1,0,1] [t1>M2;t2>M1;\n");
  EXPECT_EQ(session.Status(), kPrepareStatisticsStatus);
}

TEST_F(TensorialTest, AChainOfThreeGroups) {
  Chain(3);
  session.SetAlgorithm(ConstructionAlgorithm::Tensorial);
  session.Build();
  ASSERT_TRUE(session.GraphBuilt());
  EXPECT_EQ(session.Graph()->Count(), 8);
  // The counters are those of the last group filter, reset with the
  // composed graph.
  session.Analyse();
  for (const auto& [name, counter] : session.TransitionCounters()) EXPECT_EQ(counter, 0) << name;
  EXPECT_FALSE(session.TransitionCounters().empty());
  ExpectEveryArcIsItsFiring();
}

TEST_F(TensorialTest, TwoWaysOutOfAGroupPutMarkingsInTransit) {
  InterfacePair(1);
  // The bound is 1: one in-transit marking, entered by t11 from the product
  // marking that can give a token on both sides and left by t12.
  BuildAndCheck(
      "M0 = [1,0,1,0] [t11>M4;\n"
      "M1 = [0,1,1,0] [t1>M0;\n"
      "M2 = [1,0,0,1] [t2>M0;\n"
      "M3 = [0,1,0,1] [t1>M2;t2>M1;\n"
      "M4 = [0,0,0,0] [t12>M3;\n");
  const auto before = DocumentState();
  EXPECT_EQ(doc.FindObject(kTemporaryPlace), nullptr);

  // t11 takes part only in the interface build: an error there must still
  // take the temporary place and its arcs away.
  dynamic_cast<TclsTrans&>(*doc.FindObject("t11")).Guard().SetFormulaUnchecked("Q9_TOKENS");
  EXPECT_THROW(session.Build(), std::exception);
  EXPECT_EQ(DocumentState(), before);
  EXPECT_EQ(doc.FindObject(kTemporaryPlace), nullptr);
}

TEST_F(TensorialTest, InTransitMarkingsOfALargerBound) {
  InterfacePair(2);
  session.SetAlgorithm(ConstructionAlgorithm::Tensorial);
  session.Build();
  ASSERT_TRUE(session.GraphBuilt());
  // 3 x 3 products; with one token in transit 2 x 2 pairs can give it, with
  // two 1 x 1.
  EXPECT_EQ(session.Graph()->Count(), 9 + 4 + 1);
  ExpectEveryArcIsItsFiring();
  EXPECT_EQ(doc.FindObject(kTemporaryPlace), nullptr);
}

TEST_F(TensorialTest, TagsAndGroupsItRefuses) {
  Chain(2);
  session.SetAlgorithm(ConstructionAlgorithm::Tensorial);
  doc.FindObject("p2")->SetGroup("gx");
  session.Build();
  EXPECT_FALSE(session.GraphBuilt());
  ASSERT_FALSE(host.information.empty());
  EXPECT_EQ(host.information.back(), kGroupIndexIncorrect);
  EXPECT_TRUE(session.Controls().build);

  for (int i = 0; i < doc.ObjectCount(); ++i) doc.Objects(i).SetGroup("g1");
  session.Build();
  EXPECT_EQ(host.information.back(), kTooFewGroups);
  EXPECT_FALSE(session.GraphBuilt());
}

// Every group's build meets a limit of one marking; the window says so once.
TEST_F(TensorialTest, GroupsThatMeetTheLimitAreReportedOnce) {
  Chain(3);
  session.SetAlgorithm(ConstructionAlgorithm::Tensorial);
  session.SetMarkingsLimit(1);
  session.Build();
  EXPECT_TRUE(session.LimitReached());
  EXPECT_EQ(host.information, std::vector<std::string>{kLimitMessage});
}

// A refused net ends the build with the text the window shows, and the
// builder shows nothing itself.
TEST_F(TensorialTest, ARefusalCarriesItsMessage) {
  Chain(2);
  doc.FindObject("p2")->SetGroup("gx");
  TensorialBuilder builder(doc, progress, BuildSettings{});
  try {
    builder.Build();
    ADD_FAILURE() << "built";
  } catch (const BuildRefused& refusal) {
    EXPECT_STREQ(refusal.what(), kGroupIndexIncorrect);
  }
  EXPECT_TRUE(host.information.empty());
}

TEST_F(TensorialTest, TheDocumentIsLeftAsItWasAfterAStopOrAnError) {
  Chain(2);
  CollectArcsOfAll(doc);
  const auto before = DocumentState();
  session.SetAlgorithm(ConstructionAlgorithm::Tensorial);
  progress.stopAfterDispatches = 1;
  session.Build();
  EXPECT_EQ(DocumentState(), before);

  progress.stopAfterDispatches = -1;
  progress.stop = false;
  dynamic_cast<TclsTrans&>(*doc.FindObject("t2")).Guard().SetFormulaUnchecked("Q9_TOKENS");
  EXPECT_THROW(session.Build(), std::exception);
  EXPECT_EQ(DocumentState(), before);
  EXPECT_FALSE(doc.UpdateLock());
  EXPECT_TRUE(session.Controls().build);
}

}  // namespace
}  // namespace tessaly::reachability
