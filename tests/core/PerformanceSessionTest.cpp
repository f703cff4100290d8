#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/performance/SteadyStateSession.h"
#include "analysis/performance/TransientSession.h"
#include "support/PerformanceFixture.h"

namespace tessaly::performance {
namespace {

using namespace model;

class PerformanceSessionTest : public testing::PerformanceFixture {
 protected:
  double TokensIn(const CalcEngine& engine, const std::string& place, int j, int i = 0) {
    return engine.ResultOf("Average tokens count in " + place, j, i);
  }
};

TEST_F(PerformanceSessionTest, ARateSweepSolvedByEitherMethod) {
  for (const bool seidel : {false, true}) {
    doc.Clear();
    TwoStateCycle(2, 3);
    RecordingProgress progress;
    SteadyStateSession session(doc, progress, BuildGraph());
    ASSERT_TRUE(session.Open());
    session.useSeidel = seidel;
    session.AddItem(MeasureKind::TokensCount, "p1");
    EXPECT_FALSE(session.StartEnabled());  // no first argument yet
    session.ChooseArgument(1, "Lm1");
    session.range1 = {{"1"}, {"2"}, {"1"}};
    EXPECT_TRUE(session.StartEnabled());
    EXPECT_EQ(session.StartHint(), "Just Click :-)");
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ResultsReady());
    // A token cycling with rates a and b spends b / (a + b) of the time in p1.
    EXPECT_NEAR(TokensIn(session.Engine(), "p1", 0), 3.0 / 4, 1e-9) << seidel;
    EXPECT_NEAR(TokensIn(session.Engine(), "p1", 1), 3.0 / 5, 1e-9) << seidel;
    EXPECT_EQ(dynamic_cast<TclsTransTimed&>(*doc.FindObject("t1")).Rate().Value_Reference(), 2);  // restored
    EXPECT_EQ(progress.status, kIdleStatus);
    EXPECT_EQ(session.IterationsStatus(), kNoIterationsStatus);
    EXPECT_EQ(session.StartCaption(), "Start");
    ASSERT_GE(session.Listing().size(), 6u);
    EXPECT_EQ(session.Listing()[2], "Argument Value (Lm1)");
    EXPECT_EQ(session.Listing()[4], "1,0000\t0,7500");
  }
}

TEST_F(PerformanceSessionTest, TheListingsCommaStaysInTheListing) {
  TwoStateCycle(2, 3);
  RecordingProgress progress;
  SteadyStateSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p1");
  session.ChooseArgument(1, "Lm1");
  session.range1 = {{"0.5"}, {"1"}, {"0.5"}};
  ASSERT_TRUE(session.Start());
  EXPECT_EQ(session.Listing()[4], "0,5000\t0,8571");
  // Numbers written and read afterwards still use ".".
  CalcEngine engine(doc);
  ASSERT_TRUE(engine.LoadGraph(WriteGraph("Totally found markings number = 2\r\nPositionsList: p1;p2;\r\n"
                                          "M0 = [1,0] [t1>M1;\\\\0.25;\r\nM1 = [0,1] [t2>M0;\\\\1.5;\r\n"),
                               false));
  engine.BuildGenerator();
  EXPECT_EQ(engine.Q().offDiagonal.value, (std::vector<double>{0.5, 4.5}));
}

TEST_F(PerformanceSessionTest, AMarkingSweepRebuildsTheGraphAndPutsTheMarkingBack) {
  TwoStateCycle(2, 3);
  RecordingProgress progress;
  SteadyStateSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p2");
  session.ChooseArgument(1, "M(p1)");
  EXPECT_FALSE(session.range1.step.enabled);
  EXPECT_TRUE(session.RebuildSettingsEnabled());
  session.range1.initial.text = "1";
  session.range1.final.text = "2";
  ASSERT_TRUE(session.Start());
  EXPECT_NEAR(TokensIn(session.Engine(), "p2", 0), 0.4, 1e-9);
  // Two tokens: p2 holds 0, 1 or 2 with weights 1, 2/3, 4/9.
  EXPECT_NEAR(TokensIn(session.Engine(), "p2", 1), (2.0 / 3 + 2 * 4.0 / 9) / (1 + 2.0 / 3 + 4.0 / 9), 1e-9);
  EXPECT_EQ(dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject("p1")).Tokens(), 1);
  EXPECT_EQ(session.Engine().Graph().Markings(), 2);
}

TEST_F(PerformanceSessionTest, ASingularSystemIsRefusedWithoutResults) {
  // From p1 the token goes to p2 or p3 and never comes back (rates 0): two
  // markings hold it for ever, so no stationary distribution is unique.
  auto& p1 = Place("p1", 1);
  for (const char* branch : {"2", "3"}) {
    auto& p = Place(std::string("p") + branch, 0);
    auto& out = Timed(std::string("t") + branch, 1);
    auto& back = Timed(std::string("t1") + branch, 0);
    Join<TclsLinkNormal>(p1, out, 1);
    Join<TclsLinkNormal>(out, p, 1);
    Join<TclsLinkNormal>(p, back, 1);
    Join<TclsLinkNormal>(back, p1, 1);
  }
  RecordingProgress progress;
  SteadyStateSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p1");
  session.ChooseArgument(1, "Lm2");
  ASSERT_TRUE(session.Start());
  EXPECT_FALSE(session.ResultsReady());
  EXPECT_TRUE(session.Listing().empty());
  ASSERT_FALSE(host.errors.empty());
  EXPECT_EQ(host.errors.back(), kCouldNotSolve);
}

TEST_F(PerformanceSessionTest, BreakEndsTheRunWithoutAListing) {
  TwoStateCycle(2, 3);
  RecordingProgress progress;
  SteadyStateSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p1");
  session.ChooseArgument(1, "Lm1");
  progress.stop = true;
  ASSERT_TRUE(session.Start());
  EXPECT_TRUE(session.ResultsReady());
  EXPECT_TRUE(session.Listing().empty());
  EXPECT_FALSE(session.Running());
}

TEST_F(PerformanceSessionTest, TransientProbabilitiesOverTime) {
  TwoStateCycle(2, 3);
  RecordingProgress progress;
  TransientSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p1");
  session.time = {{"0"}, {"20"}, {"3"}};
  ASSERT_TRUE(session.Start());
  EXPECT_EQ(session.TimeValues(), (std::vector<double>{0, 10, 20}));
  EXPECT_DOUBLE_EQ(TokensIn(session.Engine(), "p1", 0), 1);  // the initial marking at t = 0
  // p1(t) = 3/5 + 2/5 e^(-5t)
  EXPECT_NEAR(TokensIn(session.Engine(), "p1", 1), 0.6, 1e-9);
  EXPECT_NEAR(TokensIn(session.Engine(), "p1", 2), 0.6, 1e-9);
  EXPECT_DOUBLE_EQ(session.Lambda(), 3);
  EXPECT_EQ(session.Listing()[2], "Argument Value (Time)");
  EXPECT_TRUE(host.information.empty());

  // Too few terms for Lambda t = 60: the user is told, once.
  session.precisionIndexText = "20";
  ASSERT_TRUE(session.Start());
  ASSERT_EQ(host.information.size(), 1u);
  EXPECT_EQ(host.information[0].rfind("The precision index 20 is too small from time 10 on", 0), 0u) << host.information[0];
}

TEST_F(PerformanceSessionTest, TransientAbsorptionAndNormalisation) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Timed("t1", 0.5);
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);  // the token stays in p2
  RecordingProgress progress;
  TransientSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p2");
  session.time = {{"0"}, {"4"}, {"5"}};
  session.normalizationText = "2";
  ASSERT_TRUE(session.Start());
  EXPECT_DOUBLE_EQ(session.Lambda(), 1);  // twice the greatest exit rate
  for (int j = 0; j < 5; ++j) {
    EXPECT_NEAR(TokensIn(session.Engine(), "p2", j), 1 - std::exp(-0.5 * j), 1e-9) << j;
  }
}

}  // namespace
}  // namespace tessaly::performance
