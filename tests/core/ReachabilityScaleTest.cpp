#include <gtest/gtest.h>

#include <string>

#include "analysis/reachability/MemoryBudget.h"
#include "model/Links.h"
#include "support/ReachabilityFixture.h"

namespace tessaly::reachability {
namespace {

using namespace model;

class ReachabilityScaleTest : public testing::ReachabilityFixture {
 protected:
  // Tokens going round three places: (n + 1)(n + 2) / 2 markings.
  void Ring(double tokens) {
    TclsNodeDiscrete* places[] = {&Place("p1", tokens), &Place("p2", 0), &Place("p3", 0)};
    for (int i = 0; i < 3; ++i) {
      auto& t = Transition("t" + std::to_string(i + 1));
      Join<TclsLinkNormal>(*places[i], t, 1);
      Join<TclsLinkNormal>(t, *places[(i + 1) % 3], 1);
    }
  }
};

TEST_F(ReachabilityScaleTest, ABuildOverItsMemoryBudgetStopsWithAMessageAndPutsM0Back) {
  Ring(200);  // 20,301 markings
  session.SetMarkingsLimit(1000000);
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
  EXPECT_EQ(static_cast<TclsNodeDiscrete*>(doc.FindObject("p1"))->Tokens(), 200);
  EXPECT_TRUE(session.Controls().build);

  session.SetMemoryBudget(256 * 1024 * 1024);
  session.Build();
  EXPECT_EQ(session.Graph()->Count(), 20301);
}

TEST(MemoryBudgetTest, ArraysGrowByDoublingOnlyWhenFull) {
  EXPECT_EQ(GrowthBytes(10, 16, 8, 6), 0u);
  EXPECT_EQ(GrowthBytes(10, 16, 8, 7), 32u * 8);
  EXPECT_EQ(GrowthBytes(10, 16, 8, 100), 110u * 8);
  EXPECT_GT(AvailableMemoryBytes(), 0u);
}

}  // namespace
}  // namespace tessaly::reachability
