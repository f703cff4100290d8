#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/reachability/FiringPlan.h"
#include "model/Links.h"
#include "support/ReachabilityFixture.h"

namespace tessaly::reachability {
namespace {

using namespace model;

// A build fires a transition on the marking's values when its guard and
// weights read nothing but their reference values, and on the net
// otherwise. Both ways must give the same graph, the same properties and
// counters, and leave the net as it would be left.
class PlannedFiringTest : public testing::ReachabilityFixture {
 protected:
  // A capacity, a weight of 2 in and of 2.5 out (rounded half to even), a
  // place on both sides of a transition, a place that grows without bound,
  // a guard that never opens, an inhibitor arc and an instantaneous
  // transition.
  void BuildWorkshop() {
    auto& p1 = Place("p1", 3);
    auto& p2 = Place("p2", 0);
    p2.SetCapacity(2);
    auto& p3 = Place("p3", 0);
    auto& p4 = Place("p4", 1);
    auto& p5 = Place("p5", 0);
    auto& t1 = Transition("t1");
    Join<TclsLinkNormal>(p1, t1, 1);
    Join<TclsLinkNormal>(t1, p2, 1);
    auto& t2 = Transition("t2");
    Join<TclsLinkNormal>(p2, t2, 2);
    Join<TclsLinkNormal>(t2, p3, 1);
    Join<TclsLinkNormal>(t2, p1, 1);
    auto& t3 = Transition<TclsTransInstant>("t3");
    Join<TclsLinkNormal>(p3, t3, 1);
    Join<TclsLinkNormal>(t3, p4, 2.5);
    auto& t4 = Transition("t4");
    Join<TclsLinkNormal>(p4, t4, 1);
    Join<TclsLinkNormal>(t4, p4, 1);
    Join<TclsLinkNormal>(t4, p5, 1);
    auto& t5 = Transition("t5");
    t5.Guard().SetValue_Reference(0);
    Join<TclsLinkNormal>(p1, t5, 1);
    auto& t6 = Transition("t6");
    Join<TclsLinkIngibitor>(p3, t6, 1);
    Join<TclsLinkNormal>(p4, t6, 3);
    Join<TclsLinkNormal>(t6, p1, 1);
  }

  // Every guard made to read a place, which gives the same value but keeps
  // the transition on the net.
  void MoveEveryFiringToTheNet() {
    for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
      dynamic_cast<TclsTrans*>(doc.FindObject(name))->Guard().SetFormula("RefV+0*p1_TOKENS");
    }
  }

  struct Outcome {
    std::string lines;
    std::vector<std::string> properties;
    std::vector<std::pair<std::string, int>> counters;
    std::vector<double> tokens;
    bool operator==(const Outcome&) const = default;
  };
  Outcome BuildAndAnalyse() {
    session.Build();
    session.Analyse();
    Outcome outcome{Lines(), session.PropertyLines(), session.TransitionCounters(), {}};
    for (const char* name : {"p1", "p2", "p3", "p4", "p5"}) {
      outcome.tokens.push_back(dynamic_cast<TclsNodeDiscrete*>(doc.FindObject(name))->Tokens());
    }
    return outcome;
  }
};

// Which transitions of the workshop have a plan: not the one with an
// inhibitor arc, and none whose guard reads a place.
TEST_F(PlannedFiringTest, APlanNeedsConstantFormulasAndNormalArcsToPlacesOfTheBuild) {
  BuildWorkshop();
  session.Build();  // collects the transitions' arcs
  std::unordered_map<const TKelObject*, int> positionOf;
  for (const char* name : {"p1", "p2", "p3", "p4", "p5"}) {
    positionOf.emplace(doc.FindObject(name), static_cast<int>(positionOf.size()));
  }
  auto planned = [&] {
    std::string which;
    for (const char* name : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
      which += FiringPlan::For(*dynamic_cast<TclsTrans*>(doc.FindObject(name)), positionOf) ? '1' : '0';
    }
    return which;
  };
  EXPECT_EQ(planned(), "111110");
  positionOf.erase(doc.FindObject("p5"));  // a place outside the build
  EXPECT_EQ(planned(), "111010");
  MoveEveryFiringToTheNet();
  EXPECT_EQ(planned(), "000000");
}

TEST_F(PlannedFiringTest, FiringOnTheValuesGivesWhatFiringOnTheNetGives) {
  struct Case {
    const char* name;
    bool resetInitialMarking, priorityMode, removeUnsteady;
  };
  const Case cases[] = {
      {"default settings", true, false, false},
      {"the net keeps the last firing", false, false, false},
      {"priority mode", false, true, false},
      {"unsteady markings removed", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.Clear();
    BuildWorkshop();
    session.SetResetInitialMarking(c.resetInitialMarking);
    session.SetPriorityMode(c.priorityMode);
    session.SetRemoveUnsteady(c.removeUnsteady);
    const Outcome planned = BuildAndAnalyse();
    EXPECT_NE(planned.lines.find("w"), std::string::npos);  // p5 grew without bound
    EXPECT_GT(planned.counters.size(), 5u);

    doc.Clear();
    BuildWorkshop();
    MoveEveryFiringToTheNet();
    EXPECT_EQ(BuildAndAnalyse(), planned);
  }
}

// A guard or a weight that reads the marking is worked out in every marking:
// its value in M0 would let the build go further.
TEST_F(PlannedFiringTest, FormulasThatReadTheMarkingAreEvaluatedInEachMarking) {
  struct Case {
    double tokens;
    const char* guard;
    const char* weight;
    const char* lines;
  };
  const Case cases[] = {
      {3, "p2_TOKENS<2", "RefV", "M0 = [3,0] [t1>M1;\nM1 = [2,1] [t1>M2;\nM2 = [1,2] [\n"},
      {4, "RefV", "p1_TOKENS-2", "M0 = [4,0] [t1>M1;\nM1 = [2,1] [\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    doc.Clear();
    auto& p1 = Place("p1", c.tokens);
    auto& p2 = Place("p2", 0);
    auto& t1 = Transition("t1");
    Join<TclsLinkNormal>(p1, t1, 1).Weight().SetFormula(c.weight);
    Join<TclsLinkNormal>(t1, p2, 1);
    t1.Guard().SetFormula(c.guard);
    session.Build();
    EXPECT_EQ(Lines(), c.lines);
  }
}

}  // namespace
}  // namespace tessaly::reachability
