#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/MacroStateFormula.h"
#include "analysis/performance/SweepArguments.h"
#include "analysis/performance/SweepGrid.h"
#include "support/PerformanceFixture.h"

namespace tessaly::performance {
namespace {

using namespace model;

class PerformanceEngineTest : public testing::PerformanceFixture {
 protected:
  // The generator as dense rows, for checking small models.
  std::vector<std::vector<double>> DenseQ(const CalcEngine& engine) {
    const Generator& q = engine.Q();
    std::vector<std::vector<double>> dense(q.size, std::vector<double>(q.size, 0.0));
    for (int m = 0; m < q.size; ++m) {
      for (auto k = q.offDiagonal.rowStart[m]; k < q.offDiagonal.rowStart[m + 1]; ++k) {
        dense[m][q.offDiagonal.column[k]] = q.offDiagonal.value[k];
      }
      dense[m][m] = q.diagonal[m];
    }
    return dense;
  }
};

TEST_F(PerformanceEngineTest, ReadsTheGraphFileAndBuildsTheGenerator) {
  TwoStateCycle(2, 3);
  CalcEngine engine(doc);
  ASSERT_TRUE(engine.LoadGraph(BuildGraph(), false));
  EXPECT_EQ(engine.Graph().places, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(engine.Graph().markingCount, 2);
  engine.BuildGenerator();
  EXPECT_EQ(DenseQ(engine), (std::vector<std::vector<double>>{{-2, 2}, {3, -3}}));
}

TEST_F(PerformanceEngineTest, WeightsChainsSelfLoopsAndArcsToOneTarget) {
  TwoStateCycle(2, 3);
  Timed("t3", 5);
  CalcEngine engine(doc);
  // M0: t1 twice to M1 (rates add), a self-loop t3 (diagonal only);
  // M1: the chain t2,t3 weighted 0.5 back to M0 (the rate of t2).
  ASSERT_TRUE(engine.LoadGraph(WriteGraph("Totally found markings number = 2\r\n"
                                          "PositionsList: p1;p2;\r\n"
                                          "M0 = [1,0] [t1>M1;t1>M1;t3>M0;\\\\1;0.25;1;\r\n"
                                          "M1 = [0,1] [t2,t3>M0;\\\\0.5;\r\n\r\n"),
                               false));
  engine.BuildGenerator();
  EXPECT_EQ(DenseQ(engine), (std::vector<std::vector<double>>{{-7.5, 2.5}, {1.5, -1.5}}));
  EXPECT_TRUE(engine.Graph().Fires(1, "t3"));
  EXPECT_FALSE(engine.Graph().Fires(1, "t"));
}

TEST_F(PerformanceEngineTest, GraphFilesTheModelRefuses) {
  TwoStateCycle(1, 1);
  struct Case {
    const char* what;
    const char* lines;
    bool absorbing;
    const char* error;  // the exception's message, or nullptr
    bool complete;
  };
  const Case cases[] = {
      {"a dead marking", "Totally found markings number = 2\r\nPositionsList: p1;p2;\r\nM0 = [1,0] [t1>M1;\r\nM1 = [0,1] [\r\n",
       false, kDeadMarkingsMessage, true},
      {"an absorbing marking in a transient model",
       "Totally found markings number = 2\r\nPositionsList: p1;p2;\r\nM0 = [1,0] [t1>M1;\r\nM1 = [0,1] [\r\n", true,
       nullptr, true},
      {"a graph cut by the limit",
       "!!!Warning : Marking number limit exceeded\r\nTotally found markings number = 1\r\nPositionsList: p1;p2;\r\n"
       "M0 = [1,0] [t1>M0;\r\n",
       false, nullptr, false},
      {"a graph cut by the limit where its last marking has no arcs written",
       "!!!Warning : Marking number limit exceeded\r\nTotally found markings number = 2\r\nPositionsList: p1;p2;\r\n"
       "M0 = [1,0] [t1>M1;\r\nM1 = [0,1] [\r\n",
       false, kLimitExceededMessage, true},
      {"an unbounded place", "Totally found markings number = 1\r\nPositionsList: p1;p2;\r\nM0 = [w,0] [t1>M0;\r\n",
       false, "'w' is not a valid integer value", true},
      {"a marking before the list of places",
       "Totally found markings number = 1\r\nM0 = [1,0] [t1>M0;\r\nPositionsList: p1;p2;\r\n", false,
       "The graph file holds a marking before its list of places", true},
      {"a second list of places after the markings",
       "PositionsList: p1;\r\nM0 = [1] [t1>M0;\r\nPositionsList: p1;p2;\r\n", false,
       "The graph file lists its places after its markings", true},
      {"an arc to a marking the file does not hold",
       "Totally found markings number = 1\r\nPositionsList: p1;p2;\r\nM0 = [1,0] [t1>M4;\r\n", false,
       "The graph file refers to marking M4, which it does not hold", true},
  };
  for (const Case& c : cases) {
    host.errors.clear();
    CalcEngine engine(doc);
    const auto path = WriteGraph(c.lines);
    if (c.error != nullptr) {
      try {
        engine.LoadGraph(path, c.absorbing);
        ADD_FAILURE() << c.what << ": no error";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), c.error) << c.what;
      }
    } else {
      EXPECT_EQ(engine.LoadGraph(path, c.absorbing), c.complete) << c.what;
    }
    EXPECT_TRUE(host.errors.empty()) << c.what << ": the reader shows nothing itself";
  }
}

TEST_F(PerformanceEngineTest, MeasuresAndTheirHiddenInputs) {
  TwoStateCycle(2, 3);
  // t10 would match t1 by a plain text search: it never fires.
  auto& t10 = Timed("t10", 7);
  Join<TclsLinkNormal>(Place("p3", 0), t10, 1);
  dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject("p2")).Cost().SetFormula("4");
  CalcEngine engine(doc);
  ASSERT_TRUE(engine.LoadGraph(BuildGraph(), false));
  engine.BuildGenerator();
  engine.Add(MeasureKind::TokensCount, "P*");
  engine.Add(MeasureKind::StayTime, "p2");
  engine.Add(MeasureKind::StayingCost, "p2");
  engine.Add(MeasureKind::OperationRate, "T*");
  engine.Add(MeasureKind::OperationFreq, "t1");
  engine.Add(MeasureKind::MacroState, "P1_TOKENS=1");
  engine.Add(MeasureKind::StayTime, "p3");
  engine.ResolveDependencies();
  // The stay times need the inflow rates, and those the rates of t1 (into
  // p2) — already listed, so nothing hidden but the inflows.
  EXPECT_EQ(engine.FindItem("Average inflow rate in p2") >= 0, true);
  EXPECT_FALSE(engine.Items()[engine.FindItem("Average inflow rate in p2")].visible);
  engine.AllocateResults(1, 1);
  engine.Probabilities() = {0.6, 0.4};  // the stationary distribution of rates 2 and 3
  RecordingProgress progress;
  engine.EvaluateMeasures(0, 0, progress);
  auto result = [&](const std::string& name) { return engine.ResultOf(name, 0, 0); };
  EXPECT_DOUBLE_EQ(result("Average tokens count in p1"), 0.6);
  EXPECT_DOUBLE_EQ(result("Average tokens count in p2"), 0.4);
  EXPECT_DOUBLE_EQ(result("Average operation rate of t1"), 0.6 * 2);
  EXPECT_DOUBLE_EQ(result("Average operation rate of t2"), 0.4 * 3);
  EXPECT_DOUBLE_EQ(result("Average operation rate of t10"), 0);
  EXPECT_DOUBLE_EQ(result("Average operation freq of t1"), 0.6);  // rate / exit rate in M0
  EXPECT_DOUBLE_EQ(result("Average inflow rate in p2"), 1.2);
  EXPECT_DOUBLE_EQ(result("Average token stay time in p2"), 0.4 / 1.2);
  EXPECT_DOUBLE_EQ(result("Average token staying cost in p2"), 0.4 * 4);
  EXPECT_DOUBLE_EQ(result("in MacroState probabilityP1_TOKENS=1"), 0.6);
  EXPECT_EQ(result("Average token stay time in p3"), 0);  // never entered, never held
  EXPECT_EQ(progress.status, kCalculatingStatus);
  EXPECT_EQ(dynamic_cast<TclsNodeDiscrete&>(*doc.FindObject("p1")).Tokens(), 1);  // M0 back in the net
}

// w(t, p) comes from the arcs hanging on t: 0 without an arc from t to p,
// else the weight of the first such arc in document order, even when it was
// attached to t after another.
TEST_F(PerformanceEngineTest, ArcWeightIsThatOfTheFirstArcFromTheTransitionToThePlace) {
  auto& p = Place("p", 0);
  auto& q = Place("q", 0);
  auto& r = Place("r", 0);
  auto& t = Timed("t", 1);
  auto& u = Timed("u", 1);
  auto& first = Join<TclsLinkNormal>(t, p, 2);
  Join<TclsLinkNormal>(t, p, 5);
  first.SetSource(&u);
  first.SetSource(&t);  // now hangs last on t, still first in the document
  Join<TclsLinkNormal>(q, t, 4);  // into t, not out of it
  Join<TclsLinkNormal>(u, r, 7);
  CalcEngine engine(doc);
  const struct {
    const char* place;
    double weight;
  } rows[] = {{"p", 2}, {"q", 0}, {"r", 0}, {"nowhere", 0}};
  for (const auto& row : rows) EXPECT_EQ(engine.ArcWeight(t, row.place), row.weight) << row.place;
}

// A weight that depends on the marking is read in the initial marking,
// whichever other items are listed and whatever marking they were read in.
TEST_F(PerformanceEngineTest, InflowReadsArcWeightsInTheInitialMarking) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  auto& t1 = Timed("t1", 2);
  auto& t2 = Timed("t2", 3);
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1).Weight().SetFormula("1+P2_TOKENS");  // 1 in M0, 2 in M1
  Join<TclsLinkNormal>(p2, t2, 1);
  Join<TclsLinkNormal>(t2, p1, 1);
  const auto graph = BuildGraph();
  for (const bool others : {false, true}) {
    CalcEngine engine(doc);
    ASSERT_TRUE(engine.LoadGraph(graph, false));
    ASSERT_EQ(engine.Graph().Markings(), 2);
    engine.BuildGenerator();
    engine.Add(MeasureKind::InflowRate, "p2");
    if (others) {
      engine.Add(MeasureKind::OperationFreq, "T*");
      engine.Add(MeasureKind::MacroState, "True");
    }
    engine.ResolveDependencies();
    engine.AllocateResults(1, 1);
    engine.Probabilities() = {0.6, 0.4};
    RecordingProgress progress;
    engine.EvaluateMeasures(0, 0, progress);
    EXPECT_DOUBLE_EQ(engine.ResultOf("Average inflow rate in p2", 0, 0), 1 * 0.6 * 2) << others;
  }
}

// A macro-state text that is not a formula would hold in every marking if it
// were kept: the item is refused with the formula engine's message, and
// nothing is shown on the way.
TEST_F(PerformanceEngineTest, AMacroStateThatIsNoFormulaIsRefused) {
  TwoStateCycle(2, 3);
  CalcEngine engine(doc);
  ASSERT_TRUE(engine.LoadGraph(BuildGraph(), false));
  for (const MeasureKind kind : {MeasureKind::MacroState, MeasureKind::MacroStateCost}) {
    try {
      engine.Add(kind, "P1_TOKENS>+");
      ADD_FAILURE() << KindText(kind) << ": accepted";
    } catch (const InvalidMacroState& error) {
      EXPECT_STREQ(error.what(), "Syntax Error");
    }
  }
  EXPECT_TRUE(engine.Items().empty());
  EXPECT_TRUE(host.errors.empty());
  engine.Add(MeasureKind::MacroStateCost, "P1_TOKENS>0");
  EXPECT_EQ(engine.Items().size(), 1u);
}

TEST(SweepGrid, PointsAndRefusals) {
  SweepRange four{{"1"}, {"4"}, {"1"}};
  EXPECT_EQ(SteadySweepPoints(four), (std::vector<double>{1, 2, 3, 4}));
  SweepRange one{{"1"}, {"1"}, {"1"}};
  EXPECT_EQ(SteadySweepPoints(one), (std::vector<double>{1, 2}));  // at least two, the second beyond Final
  SweepRange comma{{"0,5"}, {"1.5"}, {"0,25"}};
  EXPECT_EQ(SteadySweepPoints(comma), (std::vector<double>{0.5, 0.75, 1, 1.25, 1.5}));
  SweepRange zero{{"0"}, {"4"}, {"1"}};
  EXPECT_FALSE(SteadySweepPoints(zero));
  EXPECT_EQ(zero.initial.text, "0 ??");
  EXPECT_TRUE(zero.initial.focused);
  EXPECT_FALSE(SteadySweepPoints(zero));
  EXPECT_EQ(zero.initial.text, "0 ??");  // marked once
  SweepField negative{"-1.5"};
  EXPECT_EQ(ReadSweepNumber(negative), -1.5);
  SweepField disabled{"abc", false};
  EXPECT_EQ(ReadSweepNumber(disabled), 1.0);
  SweepField text{"abc"};
  EXPECT_THROW(ReadSweepNumber(text), std::runtime_error);

  const std::vector<double> times = TransientPoints({{"0"}, {"100"}, {"10"}});
  ASSERT_EQ(times.size(), 10u);
  EXPECT_DOUBLE_EQ(times[1], 100.0 / 9);
  EXPECT_DOUBLE_EQ(times.back(), 100);
  SweepRange markingSteps{{"1"}, {"4"}, {"x", false}};
  EXPECT_EQ(TransientPoints(markingSteps).size(), 4u);
}

TEST(ListingNumbers, FourSignificantDigitsWithAComma) {
  const struct {
    double value;
    const char* text;
  } rows[] = {{0, "0,0000"}, {0.123456, "0,1235"}, {12.3456, "12,3500"}, {1234.5, "1235,0000"},
              {12345.6, "1,235E4"}, {-0.5, "-0,5000"}, {2.0 / 3, "0,6667"}};
  for (const auto& row : rows) EXPECT_EQ(FormatListingNumber(row.value), row.text) << row.value;
}

TEST_F(PerformanceEngineTest, ArgumentsNameRatesAndInitialMarkings) {
  TwoStateCycle(2, 3);
  CalcEngine engine(doc);
  const auto graph = BuildGraph();
  ASSERT_TRUE(engine.LoadGraph(graph, false));
  RecordingProgress progress;
  SweepArguments arguments(engine, progress, graph);
  EXPECT_EQ(arguments.Choices(), (std::vector<std::string>{"None", "Lm1", "Lm2", "M(p1)", "M(p2)"}));
  EXPECT_EQ(arguments.Get("Lm2"), 3);
  arguments.Set("Lm2", 5);
  EXPECT_EQ(dynamic_cast<TclsTransTimed&>(*doc.FindObject("t2")).Rate().Value_Reference(), 5);
  EXPECT_EQ(arguments.Get("None"), 0);

  // Two tokens in p1: the graph is built again and read back.
  arguments.Set("M(p1)", 2);
  EXPECT_EQ(engine.Graph().Markings(), 3);
  EXPECT_EQ(arguments.Get("M(p1)"), 2);
  arguments.Set("M(p1)", 1);
  EXPECT_EQ(engine.Graph().Markings(), 2);
}

}  // namespace
}  // namespace tessaly::performance
