#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/MacroStateFormula.h"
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

// Two tokens cycling one at a time at rates 2 and 3: p2 holds 0, 1 or 2
// tokens with probabilities 9/19, 6/19 and 4/19. The macro-state staying cost
// is the cost rate accrued while the formula holds, each place's cost read
// with the marking applied.
TEST_F(PerformanceSessionTest, MacroStateStayingCostIsTheCostRateInsideTheMacroState) {
  const struct {
    const char* costOfP2;
    const char* formula;
    double expected;
  } rows[] = {{"3", "P2_TOKENS>0", (6 * 4 + 4 * 6) / 19.0},
              {"3", "True", (9 * 2 + 6 * 4 + 4 * 6) / 19.0},
              {"P2_TOKENS", "P2_TOKENS>0", (6 * 2 + 4 * 4) / 19.0},
              {"P2_TOKENS", "True", (9 * 2 + 6 * 2 + 4 * 4) / 19.0},
              {"3", "P1_TOKENS>2", 0}};
  for (const auto& row : rows) {
    doc.Clear();
    TwoStateCycle(2, 3);
    auto& p1 = dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject("p1"));
    p1.SetTokens(2);
    p1.Cost().SetFormula("1");
    dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject("p2")).Cost().SetFormula(row.costOfP2);
    RecordingProgress progress;
    SteadyStateSession session(doc, progress, BuildGraph());
    ASSERT_TRUE(session.Open());
    session.AddItem(MeasureKind::MacroStateCost, row.formula);
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.ResultsReady());
    EXPECT_NEAR(session.Engine().ResultOf(std::string("MarcoState staying cost") + row.formula, 0, 0), row.expected,
                1e-12)
        << row.costOfP2 << ", " << row.formula;
  }
}

// The selection dialog's macro-state field: Enter shows the formula's error
// and keeps "Set" disabled; the values list refuses such a text too.
TEST_F(PerformanceSessionTest, OnlyAFormulaCanBeSetAsAMacroState) {
  TwoStateCycle(2, 3);
  RecordingProgress progress;
  SteadyStateSession session(doc, progress, BuildGraph());
  ASSERT_TRUE(session.Open());
  EXPECT_FALSE(session.MacroStateSettable("P1_TOKENS>+"));
  EXPECT_EQ(host.errors, std::vector<std::string>{"Syntax Error"});
  EXPECT_TRUE(session.MacroStateSettable("P1_TOKENS>0"));
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_THROW(session.AddItem(MeasureKind::MacroState, "P1_TOKENS>+"), InvalidMacroState);
  EXPECT_TRUE(session.Engine().Items().empty());
}

// A graph that cannot be solved is told once, with the text the user knows;
// a dead marking keeps the steady-state window closed, and is an absorbing
// marking to the transient one.
TEST_F(PerformanceSessionTest, AGraphThatCannotBeSolvedIsToldOnce) {
  TwoStateCycle(1, 1);
  const std::string dead =
      "Totally found markings number = 2\r\nPositionsList: p1;p2;\r\nM0 = [1,0] [t1>M1;\r\nM1 = [0,1] [\r\n";
  const std::string cut =
      "!!!Warning : Marking number limit exceeded\r\nTotally found markings number = 1\r\nPositionsList: p1;p2;\r\n"
      "M0 = [1,0] [t1>M0;\r\n";
  const std::string cutAtADeadEnd =
      "!!!Warning : Marking number limit exceeded\r\nTotally found markings number = 2\r\nPositionsList: p1;p2;\r\n"
      "M0 = [1,0] [t1>M1;\r\nM1 = [0,1] [\r\n";
  const struct {
    const char* what;
    const std::string& lines;
    bool transient;
    bool opened, refused;
    std::vector<std::string> shown;
  } cases[] = {
      {"a dead marking", dead, false, false, true, {kDeadMarkingsMessage}},
      {"an absorbing marking", dead, true, true, false, {}},
      {"a graph cut by the limit", cut, false, false, false, {kLimitExceededMessage}},
      {"a transient graph cut by the limit", cut, true, false, false, {kLimitExceededMessage}},
      {"a graph cut where a marking has no arcs yet", cutAtADeadEnd, false, false, true, {kLimitExceededMessage}},
  };
  for (const auto& c : cases) {
    host.errors.clear();
    RecordingProgress progress;
    std::unique_ptr<MeasureSession> session;
    if (c.transient) {
      session = std::make_unique<TransientSession>(doc, progress, WriteGraph(c.lines));
    } else {
      session = std::make_unique<SteadyStateSession>(doc, progress, WriteGraph(c.lines));
    }
    EXPECT_EQ(session->Open(), c.opened) << c.what;
    EXPECT_EQ(session->Refused(), c.refused) << c.what;
    EXPECT_EQ(host.errors, c.shown) << c.what;
  }
}

// A marking argument whose graph grows beyond the limit ends the run with
// the limit's message alone, no listing, and the marking put back.
TEST_F(PerformanceSessionTest, AMarkingSweepBeyondTheLimitEndsTheRunWithItsMessage) {
  TwoStateCycle(2, 3);
  for (const bool transient : {false, true}) {
    host.errors.clear();
    RecordingProgress progress;
    std::unique_ptr<MeasureSession> session;
    if (transient) {
      auto window = std::make_unique<TransientSession>(doc, progress, BuildGraph());
      ASSERT_TRUE(window->Open());
      window->ChooseArgument2("M(p1)");
      window->range2 = {{"1"}, {"2"}, {"2", false}};
      window->time = {{"0"}, {"1"}, {"2"}};
      session = std::move(window);
    } else {
      auto window = std::make_unique<SteadyStateSession>(doc, progress, BuildGraph());
      ASSERT_TRUE(window->Open());
      window->ChooseArgument(1, "M(p1)");
      window->range1.initial.text = "1";
      window->range1.final.text = "2";
      session = std::move(window);
    }
    session->Arguments().rebuild.markingsLimit = 2;  // one token makes two markings, two make three
    session->AddItem(MeasureKind::TokensCount, "p2");
    const bool started = transient ? dynamic_cast<TransientSession&>(*session).Start()
                                   : dynamic_cast<SteadyStateSession&>(*session).Start();
    ASSERT_TRUE(started) << transient;
    EXPECT_FALSE(session->ResultsReady()) << transient;
    EXPECT_TRUE(session->Listing().empty()) << transient;
    EXPECT_EQ(host.errors, std::vector<std::string>{kLimitExceededMessage}) << transient;
    EXPECT_EQ(dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject("p1")).Tokens(), 1) << transient;
    EXPECT_EQ(progress.status, kIdleStatus) << transient;
  }
}

// A chain too big for the memory there is ends with a message at the step
// that would have taken it, before the allocation. The budgets stand in for
// a machine's memory.
TEST_F(PerformanceSessionTest, AChainTooBigForTheMemoryEndsWithAMessage) {
  TwoStateCycle(2, 3);
  // The count line announces a million markings; the first twenty thousand
  // are there, enough for the read to look ahead from.
  std::string big = "Totally found markings number = 1000000\r\nPositionsList: p1;p2;\r\n";
  constexpr int kWritten = 20000;
  for (int m = 0; m < kWritten; ++m) {
    big += "M" + std::to_string(m) + " = [1,0] [t1>M" + std::to_string((m + 1) % kWritten) + ";\r\n";
  }
  const std::filesystem::path cycle = BuildGraph();
  const std::filesystem::path announced = WriteGraph(big);
  const std::string generatorRefused =
      "The Markov chain would need more memory than there is: its 2 markings would need 1 MB more, and 1 MB is "
      "available. Calculation aborted!";
  const struct {
    const char* what;
    std::filesystem::path graph;
    std::uint64_t budget;
    bool transient;
    bool opens;
    std::string shown;
  } cases[] = {
      {"the graph file's markings", announced, 4 << 20, false, false,
       "The Markov chain would need more memory than there is: its 1000000 markings would need 31 MB more, and "
       "4 MB is available. Calculation aborted!"},
      {"the generator", cycle, 10, false, false, generatorRefused},
      // Q (56 bytes) fits; P and three time points' sums do not.
      {"the transient sums", cycle, 100, true, true,
       "The Markov chain would need more memory than there is: its 2 markings would need 1 MB more, and 1 MB is "
       "available. Calculation aborted!"},
  };
  for (const auto& c : cases) {
    host.errors.clear();
    RecordingProgress progress;
    std::unique_ptr<MeasureSession> session;
    if (c.transient) {
      session = std::make_unique<TransientSession>(doc, progress, c.graph);
    } else {
      session = std::make_unique<SteadyStateSession>(doc, progress, c.graph);
    }
    session->Engine().SetMemoryBudget(c.budget);
    ASSERT_EQ(session->Open(), c.opens) << c.what;
    if (c.opens) {
      session->AddItem(MeasureKind::TokensCount, "p1");
      if (c.transient) {
        auto& transient = dynamic_cast<TransientSession&>(*session);
        transient.time = {{"0"}, {"2"}, {"3"}};
        ASSERT_TRUE(transient.Start()) << c.what;
      } else {
        ASSERT_TRUE(dynamic_cast<SteadyStateSession&>(*session).Start()) << c.what;
      }
      EXPECT_FALSE(session->ResultsReady()) << c.what;
      EXPECT_TRUE(session->Listing().empty()) << c.what;
      EXPECT_EQ(progress.status, kIdleStatus) << c.what;
    } else {
      EXPECT_TRUE(session->Refused()) << c.what;
    }
    EXPECT_EQ(host.errors, std::vector<std::string>{c.shown}) << c.what;
  }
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

TEST(TransientPasses, ATimeGridOfAChainOfHalfAMillionMarkingsTakesOnePass) {
  EXPECT_GE(TimesPerPass(454475), 21u);
  EXPECT_EQ(TimesPerPass(100000000), kTimesPerPass);  // beyond the memory, the floor
}

// More time points than one pass over the terms sums: each pass's points
// land at their own index.
TEST_F(PerformanceSessionTest, ManyTimePointsTakeSeveralPasses) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Timed("t1", 0.5);
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  RecordingProgress progress;
  TransientSession session(doc, progress, BuildGraph());
  // On a machine with this little memory, a pass holds the fewest points.
  session.Engine().SetMemoryBudget(1000);
  ASSERT_TRUE(session.Open());
  session.AddItem(MeasureKind::TokensCount, "p2");
  const int points = static_cast<int>(2 * kTimesPerPass + 3);
  session.time = {{"0"}, {std::to_string(points - 1)}, {std::to_string(points)}};
  ASSERT_TRUE(session.Start());
  ASSERT_EQ(session.TimeValues().size(), static_cast<std::size_t>(points));
  for (int j = 0; j < points; ++j) {
    EXPECT_EQ(session.TimeValues()[static_cast<std::size_t>(j)], j);
    EXPECT_NEAR(TokensIn(session.Engine(), "p2", j), 1 - std::exp(-0.5 * j), 1e-9) << j;
  }
}

}  // namespace
}  // namespace tessaly::performance
