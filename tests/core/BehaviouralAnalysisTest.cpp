/*
 * Checks what the behavioural analysis reports for small nets built through the fixture's session,
 * and cross-checks the home-marking search on generated graphs. Each net is made of places,
 * transitions and normal links. The session builds the reachability graph and then analyses it.
 * Tests compare the property lines in order, the per-transition firing counters and the home
 * flags. The last test checks `HomeMarkings`, computed from strongly connected components, against
 * a breadth-first reach matrix.
 */
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "analysis/reachability/BehaviouralAnalysis.h"
#include "analysis/reachability/ReachabilityGraph.h"
#include "analysis/reachability/StronglyConnected.h"
#include "model/Links.h"
#include "support/ReachabilityFixture.h"

namespace tessaly::reachability {
namespace {

using namespace model;

class BehaviouralAnalysisTest : public testing::ReachabilityFixture {
 protected:
  // Build runs before Analyse so the analysis works on the graph of the current document. The
  // status is checked on every call before the lines are returned.
  std::vector<std::string> Analyse() {
    session.Build();
    session.Analyse();
    EXPECT_EQ(session.Status(), " Analyze COMPLETE ");
    return session.PropertyLines();
  }
};

using Texts = std::vector<std::string>;

// The single token is either in p1 or in p2, so there are two markings, each reaching the other.
// That makes both markings 0 and 1 home markings, and each transition fires once in the build.
TEST_F(BehaviouralAnalysisTest, ACycleOfOneTokenIsSafeActiveAndSteady) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Transition("t1");
  auto& t2 = Transition("t2");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  Join<TclsLinkNormal>(p2, t2, 1);
  Join<TclsLinkNormal>(t2, p1, 1);
  EXPECT_EQ(Analyse(), (Texts{"The Net is 1-bounded, thus it is Safe", "The Net Is Active", "The Net is Reinitialisible",
                              "The Net works in Steady Mode !", "Analysis complete !!!"}));
  EXPECT_EQ(session.TransitionCounters(), (std::vector<std::pair<std::string, int>>{{"t1", 1}, {"t2", 1}}));
  EXPECT_TRUE(session.Graph()->Home(0));
  EXPECT_TRUE(session.Graph()->Home(1));
}

// p1 holds no token, so t1 is never enabled. The graph is one marking with no arcs. It still
// reaches itself, hence the net counts as reinitialisable.
TEST_F(BehaviouralAnalysisTest, ADeadMarkingIsReinitialisableButNotActive) {
  auto& p1 = Place("p1", 0);
  Join<TclsLinkNormal>(p1, Transition("t1"), 1);
  EXPECT_EQ(Analyse(), (Texts{"Warning !! No markers found in positions !!", "The Net is Not Active",
                              "Warning: There are dead transitions!", "The Net is Reinitialisible",
                              "The Net is unSteady", "Analysis complete !!!"}));
}

TEST_F(BehaviouralAnalysisTest, BoundsFromTheGreatestValue) {
  // Unbounded: a transition that only adds tokens.
  Join<TclsLinkNormal>(Transition("t1"), Place("p1", 0), 1);
  // t1 has no input place, so it stays enabled and p1 grows without limit.
  EXPECT_EQ(Analyse().front(), "The Net is Not bounded!");
  EXPECT_EQ(session.PropertyLines()[3], "The Net is unSteady");

  // A continuous level counts: 2.5 is the bound.
  doc.Clear();
  // The continuous level 2.5 is greater than p1's 2 tokens, so the bound comes from it.
  Add<TclsNodeContinuous>("b1").SetLevel(2.5);
  auto& p1 = Place("p1", 2);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p1, 1);
  EXPECT_EQ(Analyse().front(), "The Net is 2.5-bounded, but not safe!");
  EXPECT_EQ(session.PropertyLines()[1], "The Net Is Active");
}

// Both t1 and t2 lead from the first marking to the same second marking, so each is counted once;
// t3 counts the way back.
TEST_F(BehaviouralAnalysisTest, CountersCountEveryFiringOfTheBuild) {
  // Two ways from M0 to M1 and one back: t1 and t2 fire once, t3 once.
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Transition("t1");
  auto& t2 = Transition("t2");
  auto& t3 = Transition("t3");
  for (TclsTrans* t : {&t1, &t2}) {
    Join<TclsLinkNormal>(p1, *t, 1);
    Join<TclsLinkNormal>(*t, p2, 1);
  }
  Join<TclsLinkNormal>(p2, t3, 1);
  Join<TclsLinkNormal>(t3, p1, 1);
  Analyse();
  EXPECT_EQ(session.TransitionCounters(),
            (std::vector<std::pair<std::string, int>>{{"t1", 1}, {"t2", 1}, {"t3", 1}}));
}

TEST_F(BehaviouralAnalysisTest, StopsGiveTheAbortedForms) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  session.Build();
  session.Analyse();
  const auto counters = session.TransitionCounters();

  // A stop while finding connections: nothing is written, the counters stay.
  progress.stop = true;
  session.Analyse();
  EXPECT_TRUE(session.PropertyLines().empty());
  EXPECT_EQ(session.TransitionCounters(), counters);
  EXPECT_EQ(session.Status(), " Analyze COMPLETE ");

  // A stop after it: the lines that need the connections are aborted.
  progress.stop = false;
  // `Graph()` gives a const graph, while `AnalyseBehaviour` takes a mutable one.
  ReachabilityGraph& graph = const_cast<ReachabilityGraph&>(*session.Graph());
  struct StopAfterConnections : Progress {
    // The stop turns on only once the status reaches `kAnalysingStatus`. The component search
    // therefore finishes, and every later step sees the stop.
    void SetStatus(const std::string& text) override { stop = stop || text == kAnalysingStatus; }
    bool StopRequested() const override { return stop; }
    bool stop = false;
  } late;
  const BehaviouralReport report = AnalyseBehaviour(graph, late);
  EXPECT_EQ(report.propertyLines,
            (Texts{"The Net is 1-bounded, thus it is Safe", "Warning: Analysis aborted. Activity data missing!",
                   "Warning: Analysis aborted. Initialibility unknown!!", "Warning: Analysis aborted. Net Mode unknown!",
                   "Warning: Analysis aborted. Most properties are unclear!"}));
}

// What the reach-matrix definition gives: q is home when every marking
// reaches it, by breadth-first search from every marking.
std::vector<char> HomeByReachMatrix(const ReachabilityGraph& graph) {
  const int n = graph.Count();
  std::vector<std::vector<char>> reach(n, std::vector<char>(n, 0));
  for (int i = 0; i < n; ++i) {
    std::deque<int> queue{i};
    // Every marking reaches itself by the empty path. Without this, a lone marking with no arcs
    // would not be its own home.
    reach[i][i] = 1;
    while (!queue.empty()) {
      const int x = queue.front();
      queue.pop_front();
      for (const GraphArc& arc : graph.Arcs(x)) {
        if (!reach[i][arc.target]) {
          reach[i][arc.target] = 1;
          queue.push_back(arc.target);
        }
      }
    }
  }
  // Each marking starts as home and is cleared by any source that cannot reach it. With arcs 0→1
  // and 1→1, marking 1 stays home and marking 0 does not.
  std::vector<char> home(n, 1);
  for (int q = 0; q < n; ++q) {
    for (int x = 0; x < n; ++x) home[q] = home[q] && reach[x][q];
  }
  return home;
}

TEST(HomeMarkings, ComponentsAgreeWithTheReachMatrixOnGeneratedGraphs) {
  // A fixed seed makes every round repeatable from its number.
  std::mt19937 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    const int n = 1 + static_cast<int>(random() % 12);
    // Each marking gets 0 to `arcsPerMarking` arcs to random targets, so self-loops and repeated
    // arcs occur.
    const int arcsPerMarking = static_cast<int>(random() % 4);
    ReachabilityGraph graph({Position{"p1", false, nullptr}});
    for (int m = 0; m < n; ++m) {
      const double value = m;
      // The marking's single value is m, which keeps markings distinct.
      graph.Append({&value, 1}, {}, m - 1);
    }
    for (int m = 0; m < n; ++m) {
      // `BeginArcs` opens each marking's arc list before any `AddArc` to it.
      graph.BeginArcs(m);
      const int arcs = static_cast<int>(random() % (arcsPerMarking + 1));
      for (int a = 0; a < arcs; ++a) graph.AddArc(m, static_cast<int>(random() % n), 0, 1);
    }
    RecordingProgress progress;
    bool stopped = false;
    const Components components = FindComponents(graph, progress, stopped);
    ASSERT_FALSE(stopped);
    ASSERT_EQ(HomeMarkings(graph, components), HomeByReachMatrix(graph)) << "round " << round;
  }
}

}  // namespace
}  // namespace tessaly::reachability
