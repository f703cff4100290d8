/*
 * Tests how reachability building copes with scale. A memory budget stops an oversized build, and
 * large token counts and fractional levels must read back exactly. The fixture's Ring helper
 * builds a three-place cycle whose number of markings grows quadratically with its token count, so
 * a small net gives a large graph. Other tests call MarkingStore and GrowthBytes on their own: the
 * store widens its cells as values stop fitting, and the growth helper doubles an array only when
 * it is full.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/reachability/MarkingStore.h"
#include "analysis/reachability/MemoryBudget.h"
#include "model/Unbounded.h"
#include "text/NumberFormat.h"
#include "model/Links.h"
#include "support/ReachabilityFixture.h"

namespace tessaly::reachability {
namespace {

using namespace model;

// Adds the Ring builder to the shared reachability fixture.
class ReachabilityScaleTest : public testing::ReachabilityFixture {
 protected:
  // Tokens going round three places: (n + 1)(n + 2) / 2 markings.
  void Ring(double tokens) {
    // All tokens start in p1, and the other two places start empty.
    TclsNodeDiscrete* places[] = {&Place("p1", tokens), &Place("p2", 0), &Place("p3", 0)};
    for (int i = 0; i < 3; ++i) {
      auto& t = Transition("t" + std::to_string(i + 1));
      Join<TclsLinkNormal>(*places[i], t, 1);
      // Each t moves one token from place i to place (i + 1) % 3, so t3 closes the ring back into
      // p1. For example, 2 tokens give 3·4/2 = 6 markings.
      Join<TclsLinkNormal>(t, *places[(i + 1) % 3], 1);
    }
  }
};

TEST_F(ReachabilityScaleTest, ABuildOverItsMemoryBudgetStopsWithAMessageAndPutsM0Back) {
  // (200 + 1)(200 + 2) / 2 = 20301, so the full graph needs 20,301 markings.
  Ring(200);  // 20,301 markings
  session.SetMarkingsLimit(1000000);
  // A 256 KiB budget is too small for that graph, so Build must throw OutOfMemoryBudget; FAIL
  // triggers if it returns instead.
  session.SetMemoryBudget(256 * 1024);
  try {
    session.Build();
    FAIL() << "the build went past its budget";
  } catch (const OutOfMemoryBudget& stop) {
    const std::string message = stop.what();
    EXPECT_TRUE(message.starts_with("The reachability graph would need more memory than there is: ")) << message;
    EXPECT_TRUE(message.ends_with(" more, and 1 MB is available. Process stopped.")) << message;
  }
  EXPECT_FALSE(session.GraphBuilt());
  ASSERT_NE(session.Graph(), nullptr);  // what was built is kept
  EXPECT_LT(session.Graph()->Count(), 20301);
  // After the stop, M0's 200 tokens are back in p1.
  EXPECT_EQ(static_cast<TclsNodeDiscrete*>(doc.FindObject("p1"))->Tokens(), 200);
  EXPECT_TRUE(session.Controls().build);

  // A 256 MiB budget fits the whole ring, and the count matches the formula.
  session.SetMemoryBudget(256 * 1024 * 1024);
  session.Build();
  EXPECT_EQ(session.Graph()->Count(), 20301);
}

// Token counts move between two places in halves: [n,0], [n/2,n/2], [0,n],
// beside a continuous place whose level is no whole number.
TEST_F(ReachabilityScaleTest, LargeCountsAndLevelsReadBackAsTheyWere) {
  // The counts are given as text so that the expected marking lines repeat them exactly as
  // written.
  for (const char* tokens : {"200", "300", "70000", "99999"}) {
    SCOPED_TRACE(tokens);
    // The net is cleared each time, while the session is reused across builds.
    doc.Clear();
    const double n = std::stod(tokens);
    auto& p1 = Place("p1", n);
    auto& p2 = Place("p2", 0);
    auto& t1 = Transition("t1");
    // The link weight is n/2, so two firings take p1 from n to n/2 and then to 0. For example, 300
    // gives 300, 150, 0.
    Join<TclsLinkNormal>(p1, t1, n / 2);
    Join<TclsLinkNormal>(t1, p2, n / 2);
    auto& b1 = Add<TclsNodeContinuous>("b1");
    b1.SetLevel(2.5);
    auto& u1 = Transition<TclsTransContinuous>("u1");
    u1.Expectance().SetValue_Reference(0.25);
    Join<TclsLinkContinuous>(b1, u1, 1);
    session.SetBalanceCalculation(true);
    session.Build();
    // Whichever count equals model::kUnbounded prints as w. The others print through
    // FormatGeneral.
    const std::string half = n == model::kUnbounded ? "w" : text::FormatGeneral(n / 2);
    const std::string whole = n == model::kUnbounded ? "w" : tokens;
    if (n == model::kUnbounded) {  // an unbounded count is left alone by firings
      EXPECT_EQ(Lines(), "M0 = [w,0,2.5] [t1>M1;\nM1 = [w,w,2.5] [t1>M1;\n");
    } else {
      EXPECT_EQ(Lines(), "M0 = [" + whole + ",0,2.5] [t1>M1;\nM1 = [" + half + "," + half + ",2.5] [t1>M2;\nM2 = [0," +
                             whole + ",2.5] [\n");
    }
    // b1 loses 0.25 per unit of time in M1, which is expectance 0.25 times link weight 1.
    EXPECT_EQ(session.BalanceRow(1), (std::vector<std::string>{"M1", "u1", "-0.25"}));
    // After each build, p1 holds its M0 count again.
    EXPECT_EQ(p1.Tokens(), n);
  }
}

// The first successor of M0 needs wider cells; the second is M0 again and
// must be found in the widened store.
TEST_F(ReachabilityScaleTest, MarkingsWidenedDuringAnExplorationAreFoundAgain) {
  // 250 fits a one-byte cell, but t1 adds 10 and makes 260, which needs wider cells.
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 250);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 10);
  auto& t2 = Transition("t2");
  // t2 takes p1's token and gives it back, so its successor is M0 again and must be matched in the
  // widened store.
  Join<TclsLinkNormal>(p1, t2, 1);
  Join<TclsLinkNormal>(t2, p1, 1);
  session.Build();
  EXPECT_EQ(Lines(), "M0 = [1,250] [t1>M1;t2>M0;\nM1 = [0,260] [\n");
}

// Each row appends a marking that needs the cells given, after one that
// fits a byte; every earlier marking reads back unchanged after widening.
TEST(MarkingStoreTest, CellsWidenToTheFirstValueThatDoesNotFit) {
  // Each row pairs a value with the cell width that the store must have after storing it.
  struct Row {
    double value;
    std::size_t cellBytes;
  };
  // According to these rows, 254 and kUnbounded still fit one byte, 255 needs two bytes, 65535
  // needs four, 4294967295 needs eight, and fractional or negative values also need eight.
  const Row rows[] = {{0, 1}, {254, 1}, {model::kUnbounded, 1}, {255, 2}, {65534, 2}, {65535, 4},
                      {70000, 4}, {4294967294.0, 4}, {4294967295.0, 8}, {5e9, 8}, {1.5, 8}, {-1, 8}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    // The middle position holds 0.125 and −2.75 in every row, yet the one-byte rows stay at one
    // byte, so that position does not set the cell width.
    MarkingStore store({false, true, false});
    const std::vector<std::vector<double>> markings = {{3, 0.125, 7}, {row.value, -2.75, model::kUnbounded}};
    for (const auto& marking : markings) store.Append(marking);
    EXPECT_EQ(store.CellBytes(), row.cellBytes);
    std::vector<double> values;
    for (std::size_t m = 0; m < markings.size(); ++m) {
      // Marking 0 was stored before the widening and must still read back unchanged.
      store.Read(m, values);
      EXPECT_EQ(values, markings[m]);
    }
    std::vector<std::uint8_t> encoded;
    // Encoding marking 1 again must give the same bytes as its stored row.
    ASSERT_TRUE(store.Encode(markings[1], encoded));
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), store.Row(1).begin(), store.Row(1).end()));
  }
}

TEST(MemoryBudgetTest, ArraysGrowByDoublingOnlyWhenFull) {
  // With 10 of 16 slots used, 6 more still fit, so nothing grows.
  EXPECT_EQ(GrowthBytes(10, 16, 8, 6), 0u);
  // 7 more would make 17, which is over 16, so the array doubles to 32 slots of 8 bytes each.
  EXPECT_EQ(GrowthBytes(10, 16, 8, 7), 32u * 8);
  // 110 is more than double 16, so the array grows straight to 110 slots.
  EXPECT_EQ(GrowthBytes(10, 16, 8, 100), 110u * 8);
  EXPECT_GT(AvailableMemoryBytes(), 0u);
}

}  // namespace
}  // namespace tessaly::reachability
