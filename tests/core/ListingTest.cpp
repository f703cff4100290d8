/*
 * Checks the text that the performance listings build against golden files, and that saving a
 * listing adds a ".txt" extension. The fixture builds a two-state net, loads its graph into a
 * CalcEngine, registers measures and stores synthetic results for each item. The tests then join
 * the listing lines with CRLF and compare them byte for byte with the golden text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/Listing.h"
#include "support/PerformanceFixture.h"

namespace tessaly::performance {
namespace {

std::string Golden(const char* name) {
  // Binary mode keeps the golden file's CRLF endings. A missing file reads as an empty string, so
  // the comparison fails.
  std::ifstream in(std::filesystem::path(TESSALY_TEST_DATA_DIR) / "performance" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // Every line ends in CRLF, including the last one, as in the saved file the last test reads.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Six visible items and a hidden one, with results j + i / 10 + item / 100.
class ListingTest : public testing::PerformanceFixture {
 protected:
  void SetUp() override {
    PerformanceFixture::SetUp();
    TwoStateCycle(2, 3);
    engine_ = std::make_unique<CalcEngine>(doc);  // after the net: it lists the transitions
    ASSERT_TRUE(Engine().LoadGraph(BuildGraph(), false));
    Engine().Add(MeasureKind::TokensCount, "P*");
    Engine().Add(MeasureKind::OperationRate, "T*");
    Engine().Add(MeasureKind::OperationFreq, "t1");
    Engine().Add(MeasureKind::MacroState, "P1_TOKENS=1");
    Engine().Add(MeasureKind::InflowRate, "p1");
    // Deleting the visible inflow item means the one added during dependency resolution is the
    // hidden item.
    Engine().DeleteItem(static_cast<std::size_t>(Engine().FindItem("Average inflow rate in p1")));
    Engine().Add(MeasureKind::StayTime, "p1");
    Engine().ResolveDependencies();  // adds the hidden inflow rate of p1
  }
  void Fill(int n1, int n2) {
    Engine().AllocateResults(n1, n2);
    for (int j = 0; j < n1; ++j) {
      for (int i = 0; i < n2; ++i) {
        for (std::size_t k = 0; k < Engine().Items().size(); ++k) {
          // Each value encodes its indices; for example, j=1, i=2, item 3 stores 1 + 0.2 + 0.03 =
          // 1.23.
          Engine().StoreResult(Engine().Items()[k].FullName(), j, i, j + i / 10.0 + static_cast<double>(k) / 100);
        }
      }
    }
  }
  CalcEngine& Engine() { return *engine_; }
  std::unique_ptr<CalcEngine> engine_;
};

TEST_F(ListingTest, OneArgumentListsFourItemsAGroup) {
  Fill(3, 1);
  // Three first-argument values match the three rows that Fill(3, 1) stores.
  EXPECT_EQ(Joined(OneDimensionalListing(Engine(), "Lm1", {1, 1.5, 2})), Golden("listing_one_argument.txt"));
}

TEST_F(ListingTest, TwoArgumentsListATablePerItem) {
  Fill(2, 3);
  // The two "Lm1" values and three "M(p1)" values match the 2 by 3 results that Fill stores.
  EXPECT_EQ(Joined(TwoDimensionalListing(Engine(), "Lm1", {1, 2}, "M(p1)", {1, 2, 3})),
            Golden("listing_two_arguments.txt"));
}

TEST_F(ListingTest, SavingAddsTxtToANameWithoutExtension) {
  SaveListingFile(folder / "results", {"a", "b"});
  std::ifstream in(folder / "results.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "a\r\nb\r\n");
}

}  // namespace
}  // namespace tessaly::performance
