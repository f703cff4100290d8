/*
 * Checks how a SimulationSession opens, steps, stops and closes over a small timed net, and how
 * the graph axes are sized. The fixture builds the net in SetUp, and each session test opens a
 * session on the shared document and runs until p2 holds one token. The tests then check whether
 * closing from the title bar puts the marking back and leaves simulation mode. ActingView issues a
 * Stop while a step's frames are shown. The GraphAxes tests need no net.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "simulation/GraphAxes.h"
#include "simulation/SimulationSession.h"
#include "support/NetFixture.h"

namespace tessaly::simulation {
namespace {

using namespace model;

// p1 (2 tokens) -> t1 (timed, delay 1) -> p2: a run moves the tokens on.
class SimulationSessionTest : public testing::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    p1 = &Add<TclsNodeDiscrete>("p1");
    p1->SetTokens(2);
    p2 = &Add<TclsNodeDiscrete>("p2");
    auto& t1 = Add<TclsTransTimed>("t1");
    t1.Delay().SetValue_Reference(1);
    Join<TclsLinkNormal>(*p1, t1, 1);
    Join<TclsLinkNormal>(t1, *p2, 1);
  }
  // Steps until a token has moved.
  void RunUntilATokenMoved(SimulationSession& session) {
    session.Start();
    // The loop ends as soon as p2 holds a token, so the assert checks that the first firing moved
    // exactly one token. The ten-step bound ends the wait if t1 never fires.
    for (int i = 0; i < 10 && p2->Tokens() == 0; ++i) session.HandleStepRequest();
    ASSERT_EQ(p2->Tokens(), 1);
  }

  TclsNodeDiscrete* p1 = nullptr;
  TclsNodeDiscrete* p2 = nullptr;
};

TEST_F(SimulationSessionTest, ClosingFromTheTitleBarWhileIdlePutsTheMarkingBackAsCloseDoes) {
  SimulationSession session(doc);
  session.Open();
  ASSERT_TRUE(doc.SimulationMode());
  RunUntilATokenMoved(session);
  session.Stop();
  EXPECT_TRUE(session.CloseFromTitleBar());
  EXPECT_EQ(p1->Tokens(), 2);
  EXPECT_EQ(p2->Tokens(), 0);
  EXPECT_FALSE(doc.SimulationMode());
}

TEST_F(SimulationSessionTest, TheTitleBarCannotCloseARunningWindow) {
  SimulationSession session(doc);
  session.Open();
  RunUntilATokenMoved(session);
  EXPECT_FALSE(session.CloseFromTitleBar());
  EXPECT_EQ(p2->Tokens(), 1);  // nothing was put back
  EXPECT_TRUE(doc.SimulationMode());
  EXPECT_TRUE(session.HandleStepRequest().postNext);  // the run goes on
}

// A view whose frames let the user act, as the window's frames dispatch
// events.
class ActingView : public AnimationView {
 public:
  explicit ActingView(std::function<void()> act) : act_(std::move(act)) {}
  int SpeedPosition() const override { return 100; }
  void ShowFrame() override {
    // std::exchange empties act_ before calling it, so the action runs on the first frame only,
    // even if ShowFrame is called again.
    if (act_) std::exchange(act_, nullptr)();
  }

 private:
  std::function<void()> act_;
};

TEST_F(SimulationSessionTest, AStopDuringTheFramesOfAStepEndsTheRunAfterThatStep) {
  SimulationSession session(doc);
  session.Open();
  ActingView view([&] { session.Stop(); });
  session.Engine().SetAnimationView(&view);
  session.Start();
  const StepOutcome outcome = session.HandleStepRequest();
  EXPECT_FALSE(outcome.postNext);
  // The step under way when Stop came still finished, moving the clock from 0 by one time step.
  EXPECT_DOUBLE_EQ(session.Time(), session.TimeStep());  // the step itself completed
  EXPECT_TRUE(session.Controls().start);
  EXPECT_FALSE(session.Controls().stop);
}

TEST(GraphAxes, TheCurveFillsFourToNinetySixPercentOfTheHeight) {
  struct Case {
    double lowest, highest;
  };
  for (const Case& c : {Case{0, 10}, Case{-3, 1}, Case{2.5, 2.75}}) {
    const AxisRange range = ValueAxisRange(c.lowest, c.highest);
    const double height = range.max - range.min;
    // For 0..10 the data span is 92% of the height, so the height is 10 / 0.92, about 10.87, and
    // min is about -0.435.
    EXPECT_NEAR((c.lowest - range.min) / height, 0.04, 1e-12) << c.lowest;
    EXPECT_NEAR((c.highest - range.min) / height, 0.96, 1e-12) << c.highest;
  }
}

TEST(GraphAxes, AFlatCurveOrASinglePointStillGetsASpan) {
  const AxisRange value = ValueAxisRange(3, 3);
  EXPECT_LT(value.min, 3);
  EXPECT_GT(value.max, 3);
  EXPECT_DOUBLE_EQ((value.min + value.max) / 2, 3);
  const AxisRange time = TimeAxisRange(0.5, 0.5);
  EXPECT_DOUBLE_EQ(time.min, 0.5);
  // A span of zero length starting at 0.5 is widened by one unit, while a real span keeps its end
  // (7.5 below).
  EXPECT_DOUBLE_EQ(time.max, 1.5);
  const AxisRange run = TimeAxisRange(0, 7.5);
  EXPECT_DOUBLE_EQ(run.max, 7.5);
}

}  // namespace
}  // namespace tessaly::simulation
