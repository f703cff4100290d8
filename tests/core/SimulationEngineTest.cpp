/*
 * Tests the simulation engine through SimulationSession, in the order the window uses it. Open
 * prepares the run, Start begins it, and each HandleStepRequest advances one step. The fixture's
 * helpers create places, timed and instantaneous transitions and self-loops. The cases check
 * weight shares among conflicting instantaneous transitions, timed scheduling and its restart
 * after disabling, continuous flow, the default time step, animation, formula errors during a
 * step, and Reset. The free helpers OrderByFiringShare, CutTimeStep, AnimationIncrement and
 * FrameMilliseconds are also checked on their own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formula/ParserError.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "simulation/SimulationEngine.h"
#include "simulation/SimulationSession.h"
#include "support/NetFixture.h"

namespace tessaly::simulation {
namespace {

using model::TclsLinkContinuous;
using model::TclsLinkIngibitor;
using model::TclsLinkNormal;
using model::TclsNodeContinuous;
using model::TclsNodeDiscrete;
using model::TclsTrans;
using model::TclsTransContinuous;
using model::TclsTransInstant;
using model::TclsTransTimed;

// Adds shortcuts for building nets to NetFixture; every test here creates its nets on the
// fixture's doc.
class SimulationEngineTest : public model::testing::NetFixture {
 protected:
  TclsNodeDiscrete& Place(const std::string& name, double tokens) {
    auto& p = Add<TclsNodeDiscrete>(name);
    p.SetTokens(tokens);
    return p;
  }
  TclsTransTimed& Timed(const std::string& name, double delay) {
    auto& t = Add<TclsTransTimed>(name);
    t.Delay().SetValue_Reference(delay);
    return t;
  }
  TclsTransInstant& Instant(const std::string& name, double weightSpeed) {
    auto& t = Add<TclsTransInstant>(name);
    t.WeightSpeed().SetValue_Reference(weightSpeed);
    return t;
  }
  // p -> t -> p: t stays enabled and keeps p's token.
  void Loop(TclsNodeDiscrete& p, TclsTrans& t) {
    Join<TclsLinkNormal>(p, t, 1);
    Join<TclsLinkNormal>(t, p, 1);
  }
  // Runs steps through the window's loop, as START does.
  void Run(SimulationSession& session, int steps) {
    session.Start();
    for (int i = 0; i < steps; ++i) session.HandleStepRequest();
  }
};

// t1 (weight 1) and t2 (weight 3) compete for p's single token, so their shares are 1/4 and 3/4.
TEST_F(SimulationEngineTest, ConflictingInstantaneousTransitionsFireInProportionToTheirWeights) {
  auto& p = Place("p1", 1);
  auto& t1 = Instant("t1", 1);
  auto& t2 = Instant("t2", 3);
  Loop(p, t1);
  Loop(p, t2);
  SimulationSession session(doc);
  // A fixed seed makes the random choice between t1 and t2 repeatable.
  session.Engine().SetFixedSeed(7);
  session.Open();
  EXPECT_DOUBLE_EQ(t1.WeightShare(), 0.25);
  EXPECT_DOUBLE_EQ(t2.WeightShare(), 0.75);
  Run(session, 4000);
  // One of the two fires per step: the other lost the token.
  EXPECT_EQ(t1.FireCount() + t2.FireCount(), 4000);
  // Over 4000 firings, t2 must fire close to three times as often as t1.
  EXPECT_NEAR(static_cast<double>(t2.FireCount()) / t1.FireCount(), 3.0, 0.01);
  // An instantaneous transition is open after every step: the clock stands still.
  EXPECT_EQ(session.Time(), 0);
  EXPECT_EQ(session.Engine().TimeIncrement(), 0);
  EXPECT_EQ(p.Tokens(), 1);
}

TEST_F(SimulationEngineTest, AShareOfZeroClaimsNothingAndNeverStopsTheRun) {
  auto& p = Place("p1", 1);
  auto& favoured = Instant("t1", 1);
  auto& unweighted = Instant("t2", 0);   // p's weights sum to 1: share 0
  auto& unfed = Instant("t3", 5);        // no discrete place feeds it: share 0
  Loop(p, favoured);
  Loop(p, unweighted);
  SimulationSession session(doc);
  session.Engine().SetFixedSeed(1);
  session.Open();
  EXPECT_EQ(unweighted.WeightShare(), 0);
  EXPECT_EQ(unfed.WeightShare(), 0);
  Run(session, 200);
  // t2's share is 0, so t1 wins every step.
  EXPECT_EQ(favoured.FireCount(), 200);
  EXPECT_EQ(unweighted.FireCount(), 0);
  // t3 has no input place, so it is enabled in every step and fires each time.
  EXPECT_EQ(unfed.FireCount(), 200);  // nothing competes with it
}

TEST_F(SimulationEngineTest, OrderingByFiredCountOverShare) {
  auto& t1 = Instant("t1", 1);
  auto& t2 = Instant("t2", 3);
  auto& u1 = Add<TclsTransContinuous>("u1");
  t1.SetWeightShare(0.25);
  t2.SetWeightShare(0.75);
  SimulationEngine engine(doc);
  // The counts and shares are set by hand, without Open, so the ordering can be checked alone.
  engine.PrepareRun();
  for (int i = 0; i < 4; ++i) t2.FireInputs();
  t1.FireInputs();
  ASSERT_EQ(t2.FireCount(), 4);
  ASSERT_EQ(t1.FireCount(), 1);
  std::vector<TclsTrans*> due{&t2, &u1, &t1};
  OrderByFiringShare(due);
  // t1 has fired 1 time with share 0.25, giving 4. t2 has fired 4 times with share 0.75, giving
  // about 5.33. So t1 comes first.
  EXPECT_EQ(due, (std::vector<TclsTrans*>{&t1, &u1, &t2}));
}

TEST_F(SimulationEngineTest, TimedTransitionIsScheduledFiredAndScheduledAgain) {
  auto& p = Place("p1", 1);
  auto& t = Timed("t1", 2);
  Loop(p, t);
  SimulationSession session(doc);
  session.Open();
  // With a 0.5 step and a delay of 2, t1 is scheduled at 0 and fires at 2 and 4. The loop ends
  // before a firing at 6 is recorded.
  session.SetTimeStep(0.5);
  session.Start();
  std::vector<double> firedAt;
  while (session.Time() < 6) {
    const double now = session.Time();
    const int before = t.FireCount();
    session.HandleStepRequest();
    if (t.FireCount() != before) {
      firedAt.push_back(now);
      EXPECT_EQ(t.ScheduledTime(), now + 2);  // still open: scheduled again in the same step
    }
  }
  EXPECT_EQ(firedAt, (std::vector<double>{2, 4}));
}

TEST_F(SimulationEngineTest, ADisabledTimedTransitionStartsItsDelayAgain) {
  auto& p = Place("p1", 1);
  auto& blocker = Place("p2", 0);
  auto& t = Timed("t1", 2);
  Loop(p, t);
  // The inhibitor closes t1 while p2 holds a token.
  Join<TclsLinkIngibitor>(blocker, t, 1);
  SimulationSession session(doc);
  session.Open();
  session.SetTimeStep(0.5);
  session.Start();
  double firedAt = -1;
  while (session.Time() < 5 && firedAt < 0) {
    const double now = session.Time();
    if (now == 1) blocker.SetTokens(1);
    if (now == 1.5) blocker.SetTokens(0);
    const int before = t.FireCount();
    session.HandleStepRequest();
    if (t.FireCount() != before) firedAt = now;
  }
  // Blocking t1 between 1 and 1.5 throws away the delay that began at 0. The delay restarts at
  // 1.5, so t1 fires at 1.5 + 2 = 3.5.
  EXPECT_EQ(firedAt, 3.5);
}

TEST_F(SimulationEngineTest, ContinuousTransitionFlowsForTheTimeSinceThePreviousStep) {
  auto& b = Add<TclsNodeContinuous>("b1");
  b.SetLevel(10);
  auto& u = Add<TclsTransContinuous>("u1");
  u.Expectance().SetValue_Reference(2);
  Join<TclsLinkContinuous>(b, u, 1);
  SimulationSession session(doc);
  session.Open();
  EXPECT_EQ(session.TimeStep(), 1);
  session.Start();
  std::vector<double> levels;
  for (int i = 0; i < 3; ++i) {
    session.HandleStepRequest();
    levels.push_back(b.Level());
  }
  // The step at time 0 has no elapsed time, so the level stays 10. Each later step of 1 drains 2 ×
  // 1, giving 8 and then 6.
  EXPECT_EQ(levels, (std::vector<double>{10, 8, 6}));
}

TEST_F(SimulationEngineTest, DefaultTimeStepIsCutToTheField) {
  struct Case {
    const char* what;
    std::vector<double> delays;
    bool continuous;
    double expected;
  };
  const Case cases[] = {
      {"neither timed nor continuous", {}, false, 10},
      {"smallest delay below the field", {0.004, 3}, false, 0.01},
      {"smallest delay", {3, 0.75, 2}, false, 0.75},
      {"continuous caps at 1", {4}, true, 1},
      {"a smaller delay beats the continuous cap", {0.25}, true, 0.25},
  };
  for (const Case& c : cases) {
    doc.Clear();
    // The transitions are left unnamed because only their delays matter to the time step.
    for (double delay : c.delays) Timed("", delay);
    if (c.continuous) Add<TclsTransContinuous>();
    SimulationSession session(doc);
    session.Open();
    EXPECT_EQ(session.TimeStep(), c.expected) << c.what;
    session.Close();
  }
  // CutTimeStep rounds 0.555 to 0.56, raises −3 to the floor of 0.01 and lowers 12.5 to the cap of
  // 10.
  EXPECT_EQ(CutTimeStep(0.555), 0.56);
  EXPECT_EQ(CutTimeStep(-3), 0.01);
  EXPECT_EQ(CutTimeStep(12.5), 10);
}

TEST_F(SimulationEngineTest, TheFirstDueTransitionTakesASharedTokenAndTheLoserLosesItsSchedule) {
  auto& p = Place("p1", 1);
  auto& timed = Timed("t1", 1);
  auto& instant = Instant("t2", 1);
  auto& sink = Place("p2", 0);
  Join<TclsLinkNormal>(p, timed, 1);
  Join<TclsLinkNormal>(p, instant, 1);
  Join<TclsLinkNormal>(instant, sink, 1);
  SimulationSession session(doc);
  session.Open();
  session.Start();
  // The instantaneous transition is due at time 0, but the timed one with delay 1 is not.
  session.HandleStepRequest();  // at 0 only the instantaneous one is due
  EXPECT_EQ(instant.FireCount(), 1);
  EXPECT_EQ(timed.FireCount(), 0);
  // Once its token is gone, the timed transition is no longer open, and its schedule is cleared to
  // 0.
  EXPECT_EQ(timed.ScheduledTime(), 0);  // no longer open: dropped at the end of the step
  EXPECT_EQ(sink.Tokens(), 1);
  EXPECT_EQ(p.Tokens(), 0);
}

TEST_F(SimulationEngineTest, ANetWithoutTransitionsStillAdvancesAndAnimates) {
  Place("p1", 3);
  struct CountingView : AnimationView {
    int SpeedPosition() const override { return 0; }
    void ShowFrame() override { ++frames; }
    int frames = 0;
  } view;
  SimulationSession session(doc);
  session.Engine().SetAnimationView(&view);
  session.Open();
  session.SetTimeStep(0.5);
  Run(session, 2);
  EXPECT_EQ(session.Time(), 1);
  // With no transitions, time still advances by 0.5 per step, and each step shows two phases of 3
  // frames.
  EXPECT_EQ(view.frames, 2 * 2 * 3);  // two phases of 3 frames (increment 1/3) per step
}

TEST(AnimationIncrement, FollowsTheTrackBar) {
  // Track position 100 gives steps of 0.02, position 0 gives 1/3 and position 50 gives 1/6.
  EXPECT_DOUBLE_EQ(AnimationIncrement(100), 0.02);
  EXPECT_DOUBLE_EQ(AnimationIncrement(0), 1.0 / 3);
  EXPECT_DOUBLE_EQ(AnimationIncrement(50), 1.0 / 6);
  // Below full speed a window holds every frame, so the motion is seen.
  EXPECT_GT(FrameMilliseconds(0), 0);
  EXPECT_GT(FrameMilliseconds(99), 0);
  EXPECT_EQ(FrameMilliseconds(kFullAnimationSpeed), 0);
}

TEST_F(SimulationEngineTest, AnimationMovesTheFiringArcsAndChangesNothingElse) {
  // Rebuilds the same net with the same seed for each pass, so the animated and plain runs can be
  // compared.
  auto build = [&] {
    doc.Clear();
    auto& p = Place("p1", 1);
    Loop(p, Instant("t1", 1));
    Loop(p, Instant("t2", 2));
    Loop(p, Timed("t3", 0.5));
  };
  struct ProgressView : AnimationView {
    explicit ProgressView(model::TKelDesigner& d) : doc(d) {}
    int SpeedPosition() const override { return 100; }
    void ShowFrame() override {
      for (int i = 0; i < doc.ObjectCount(); ++i) {
        if (auto* arc = dynamic_cast<model::TclsLink*>(&doc.Objects(i))) maxProgress = std::max(maxProgress, arc->Progress());
      }
    }
    model::TKelDesigner& doc;
    double maxProgress = 0;
  } view(doc);
  std::vector<int> counts[2];
  // Pass 0 runs without a view and pass 1 runs with one, so any difference in fire counts would
  // come from the animation.
  for (int animated = 0; animated < 2; ++animated) {
    build();
    SimulationSession session(doc);
    session.Engine().SetFixedSeed(11);
    if (animated) session.Engine().SetAnimationView(&view);
    session.Open();
    Run(session, 60);
    for (const char* name : {"t1", "t2", "t3"}) counts[animated].push_back(dynamic_cast<TclsTrans&>(*doc.FindObject(name)).FireCount());
    for (int i = 0; i < doc.ObjectCount(); ++i) {
      if (auto* arc = dynamic_cast<model::TclsLink*>(&doc.Objects(i))) {
        // Each firing arc's progress is back to 0 after the run.
        EXPECT_EQ(arc->Progress(), 0);
      }
    }
  }
  EXPECT_EQ(counts[0], counts[1]);
  // At speed 100 the increment is 0.02, so the largest progress shown is 0.98, one step short of
  // 1.
  EXPECT_NEAR(view.maxProgress, 0.98, 1e-9);
}

TEST_F(SimulationEngineTest, AFormulaErrorEndsTheStepWhereItHappenedAndStopsTheRun) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Instant("t1", 1);
  auto& t2 = Timed("t2", 1);
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  Join<TclsLinkNormal>(p2, t2, 1);
  auto& p3 = Place("p3", 1);
  // t2's delay formula reads p3, and p3 is freed after Open.
  t2.Delay().SetFormula("P3_TOKENS");
  SimulationSession session(doc);
  session.Open();
  doc.FreeObject(p3);  // t2's delay is read again once t2 opens
  session.Start();
  // At time 0, t1 fires into p2, which opens t2. Reading t2's delay then fails on the freed p3,
  // and the step throws.
  EXPECT_THROW(session.HandleStepRequest(), formula::ERxParserError);
  EXPECT_EQ(p1.Tokens(), 0);  // the firing before the error stays
  EXPECT_EQ(p2.Tokens(), 1);
  EXPECT_EQ(session.Time(), 0);
  EXPECT_TRUE(session.StopFlag());
  EXPECT_TRUE(session.Controls().start);
  EXPECT_FALSE(session.Controls().stop);
  // After the error, the stop flag is set, so a further step request does not ask for another
  // step.
  EXPECT_FALSE(session.HandleStepRequest().postNext);  // no further step
}

TEST_F(SimulationEngineTest, ResetPutsTheSavedMarkingBackAndStartsAgainAtZero) {
  auto& p1 = Place("p1", 2);
  auto& p2 = Place("p2", 0);
  auto& t = Timed("t1", 1);
  Join<TclsLinkNormal>(p1, t, 1);
  Join<TclsLinkNormal>(t, p2, 1);
  SimulationSession session(doc);
  session.Open();
  session.AddGraph("p2", "TOKENS");
  // Two steps: t1 is scheduled at 0 and fires at 1, and each step adds one point to the p2 graph.
  Run(session, 2);  // scheduled at 0, fired at 1
  ASSERT_EQ(p2.Tokens(), 1);
  ASSERT_EQ(session.GraphTabs()[0].points.size(), 2u);
  session.Stop();
  // Reset restores the saved marking [2,0], time 0, its label, t1's schedule and fire count, and
  // clears the graph points.
  session.Reset();
  EXPECT_EQ(p1.Tokens(), 2);
  EXPECT_EQ(p2.Tokens(), 0);
  EXPECT_EQ(session.Time(), 0);
  EXPECT_EQ(session.TimeLabel(), "Time: 00.00");
  EXPECT_EQ(t.ScheduledTime(), 0);
  EXPECT_EQ(t.FireCount(), 0);
  EXPECT_TRUE(session.GraphTabs()[0].points.empty());
}

}  // namespace
}  // namespace tessaly::simulation
