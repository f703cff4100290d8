/*
 * Tests building a reachability graph for a small net through the fixture's session, then check
 * the graph text, the graph file, the status and the statistics. Each test creates places and
 * transitions with Place and Transition and links them with Join. It then calls session.Build()
 * and reads the result through Lines(), CurrentGraph() or session.Graph(). Settings such as
 * unbounded control, the markings limit, priority mode, removal of unsteady markings and balance
 * calculation are set on the session, and the next Build uses them. One test drives
 * ClassicalBuilder by hand, and a few call free helpers such as PositionKey and
 * FormatBuildDuration.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/reachability/ClassicalBuilder.h"
#include "model/Links.h"
#include "support/ReachabilityFixture.h"
#include "support/FileBytes.h"

namespace tessaly::reachability {
namespace {

using ::tessaly::test_files::FileBytes;

using namespace model;

// Adds nothing to ReachabilityFixture, so its session, doc, host and progress are shared by every
// test below.
class ReachabilityBuildTest : public testing::ReachabilityFixture {};


// p1 starts with 2 tokens and t1 moves one at a time into p2, which gives the markings [2,0],
// [1,1] and [0,2], so three markings.
TEST_F(ReachabilityBuildTest, TheGraphFileOfTwoPlacesAndATimedTransition) {
  auto& p1 = Place("p1", 2);
  auto& p2 = Place("p2", 0);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  session.Build();
  EXPECT_TRUE(session.GraphBuilt());
  // The whole written graph must match the stored reference file byte for byte, so any change to
  // the file format breaks this test.
  EXPECT_EQ(CurrentGraph(), FileBytes(std::filesystem::path(TESSALY_TEST_DATA_DIR) / "reachability" / "two_places.rag"));
  EXPECT_EQ(p1.Tokens(), 2);  // M0 is written back
  EXPECT_EQ(p2.Tokens(), 0);
  // [0,2] leaves t1 with no input token, so the graph holds a dead marking.
  EXPECT_FALSE(session.NoDeadMarking());
  EXPECT_EQ(session.Status(), "3 markings found");
  EXPECT_EQ(session.Statistics().markers, 2);
}

// With p1 empty, t1 is never enabled, so the graph is M0 alone with an empty arc list.
TEST_F(ReachabilityBuildTest, ANetWithoutEnabledTransitionsHasOneMarkingWithoutArcs) {
  Place("p1", 0);
  auto& t1 = Transition("t1");
  // The place is looked up by name because the reference Place returned was not kept.
  Join<TclsLinkNormal>(*doc.FindObject("p1"), t1, 1);
  session.Build();
  EXPECT_EQ(Lines(), "M0 = [0] [\n");
  EXPECT_FALSE(session.NoDeadMarking());
}

TEST_F(ReachabilityBuildTest, TwoTransitionsToTheSameMarkingGiveTwoArcs) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  for (const char* name : {"t1", "t2"}) {
    auto& t = Transition(name);
    Join<TclsLinkNormal>(p1, t, 1);
    Join<TclsLinkNormal>(t, p2, 1);
  }
  session.Build();
  // Both transitions reach [0,1], so the duplicate successor is merged into M1 and shows as two
  // arcs rather than two markings.
  EXPECT_EQ(Lines(), "M0 = [1,0] [t1>M1;t2>M1;\nM1 = [0,1] [\n");
}

// t1 has no input place, so it is always enabled and p1 grows without end unless something bounds
// it.
TEST_F(ReachabilityBuildTest, TheUnboundedNetControl) {
  auto& p1 = Place("p1", 0);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(t1, p1, 1);
  session.Build();
  // With the control on, the first growth of p1 turns it into w, and firing t1 from w gives w
  // again, so M1 loops to itself.
  EXPECT_EQ(Lines(), "M0 = [0] [t1>M1;\nM1 = [w] [t1>M1;\n");

  // A capacity keeps the place bounded: it is never set to the unbounded value.
  p1.SetCapacity(3);
  // With capacity 3, t1 stops once p1 holds 3, so M3 = [3] has no arcs.
  session.Build();
  EXPECT_EQ(Lines(), "M0 = [0] [t1>M1;\nM1 = [1] [t1>M2;\nM2 = [2] [t1>M3;\nM3 = [3] [\n");

  // Without the control the build runs to the limit, and past it: the limit
  // is checked before a marking is explored, and all its successors are kept.
  p1.SetCapacity(9999);
  auto& p2 = Place("p2", 0);
  Join<TclsLinkNormal>(Transition("t2"), p2, 1);
  session.SetUnboundedControl(false);
  session.SetMarkingsLimit(4);
  session.Build();
  EXPECT_TRUE(session.LimitReached());
  EXPECT_EQ(session.Graph()->Count(), 5);
  // The session passes the limit report on to the host as kLimitMessage.
  EXPECT_EQ(host.information.back(), kLimitMessage);
  // The graph file carries the warning and the final count as CRLF-ended lines.
  EXPECT_NE(CurrentGraph().find("\r\n!!!Warning : Marking number limit exceeded\r\nTotally found markings number = 5\r\n"),
            std::string::npos);
}

// The builder only reports the limit; the window turns the report into the
// message, once per build, and a build within the limit shows none.
TEST_F(ReachabilityBuildTest, TheBuilderReportsTheLimitAndTheWindowShowsItOnce) {
  // A source transition with no unbounded control, so only the limit of 3 ends the exploration.
  auto& p1 = Place("p1", 0);
  Join<TclsLinkNormal>(Transition("t1"), p1, 1);
  BuildSettings settings;
  settings.unboundedControl = false;
  settings.markingsLimit = 3;
  ClassicalBuilder builder(doc, progress, settings);
  builder.Prepare();
  // Prepare must come first; each ExplorePass explores more of the graph and returns false once
  // the build is over.
  while (builder.ExplorePass()) {
  }
  EXPECT_TRUE(builder.LimitReached());
  // The builder alone sets LimitReached but sends nothing to the host.
  EXPECT_TRUE(host.information.empty());

  session.SetUnboundedControl(false);
  // The limits 3, 1, 3 are run in turn, and the list is cleared before each build, so each build
  // must add the message exactly once, even when the same limit is repeated.
  for (const int limit : {3, 1, 3}) {
    SCOPED_TRACE(limit);
    host.information.clear();
    session.SetMarkingsLimit(limit);
    session.Build();
    EXPECT_EQ(host.information, std::vector<std::string>{kLimitMessage});
  }
  host.information.clear();
  // With the control on, p1 becomes w after one firing, so the graph stays below the limit and no
  // message appears.
  session.SetUnboundedControl(true);
  session.Build();
  EXPECT_FALSE(session.LimitReached());
  EXPECT_TRUE(host.information.empty());
}

// t1 would empty p1 into M1 = [0], but a limit of 1 keeps only M0, and M0 then lists no arcs.
TEST_F(ReachabilityBuildTest, ALimitOfOneKeepsM0Alone) {
  auto& p1 = Place("p1", 1);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  session.SetMarkingsLimit(1);
  session.Build();
  EXPECT_EQ(Lines(), "M0 = [1] [\n");
  EXPECT_TRUE(session.LimitReached());
  EXPECT_TRUE(session.LimitLabelsShown());
  EXPECT_EQ(host.information.size(), 1u);
  // Passing nullopt restores the default limit, which the check shows is 1500.
  session.SetMarkingsLimit(std::nullopt);
  EXPECT_EQ(session.Settings().markingsLimit, 1500);
}

// t1 is timed and t2 is instantaneous with the default priority. t3 and t4 are instantaneous with
// priority 5, and all four compete for p1's single token.
TEST_F(ReachabilityBuildTest, PriorityModeKeepsTheWinnersOfTheFirstComparison) {
  auto& p1 = Place("p1", 1);
  auto& timed = Transition("t1");
  auto& low = Transition<TclsTransInstant>("t2");
  auto& high = Transition<TclsTransInstant>("t3");
  auto& tie = Transition<TclsTransInstant>("t4");
  high.Priority().SetValue_Reference(5);
  tie.Priority().SetValue_Reference(5);
  for (TclsTrans* t : std::initializer_list<TclsTrans*>{&timed, &low, &high, &tie}) Join<TclsLinkNormal>(p1, *t, 1);
  session.SetPriorityMode(true);
  session.Build();
  // Only the two priority-5 transitions keep their arcs, and the tie keeps both.
  EXPECT_EQ(Lines(), "M0 = [1] [t3>M1;t4>M1;\nM1 = [0] [\n");
  session.SetPriorityMode(false);
  session.Build();
  // Without priority mode, every enabled transition gives an arc.
  EXPECT_EQ(Lines(), "M0 = [1] [t1>M1;t2>M1;t3>M1;t4>M1;\nM1 = [0] [\n");
}

// Positions are ordered by the number in each name, so p0 comes before p1 even though it was added
// last.
TEST_F(ReachabilityBuildTest, PositionsFollowTheirNumbers) {
  Place("p1", 1);
  Place("p2", 2);
  Add<TclsNodeContinuous>("b1").SetLevel(3);
  Place("p3", 4);
  Place("pump", 5);  // no number: after the numbered places
  Place("p0", 6);
  session.Build();
  EXPECT_EQ(session.Graph()->PositionsText(), "[p0,p1,p2,b1,p3,pump]");
  // M0 lists the tokens in position order, so p0's 6 comes first and pump's 5 comes last.
  EXPECT_EQ(Lines(), "M0 = [6,1,2,3,4,5] [\n");
  EXPECT_EQ(PositionKey("b12"), 112);
  EXPECT_EQ(PositionKey("p1234567"), 12345);
  EXPECT_EQ(BareNumber("b12"), 12);
}

// Three instantaneous transitions with speeds 1, 1 and 2 compete for p1. Each weight is its speed
// over the sum of speeds, so 1/4, 1/4 and 2/4. The timed t4 returns the token.
TEST_F(ReachabilityBuildTest, ConflictWeightsShareByWeightSpeed) {
  auto& p1 = Place("p1", 1);
  auto& p2 = Place("p2", 0);
  double speeds[] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    auto& t = Transition<TclsTransInstant>("t" + std::to_string(i + 1));
    t.WeightSpeed().SetValue_Reference(speeds[i]);
    Join<TclsLinkNormal>(p1, t, 1);
    Join<TclsLinkNormal>(t, p2, 1);
  }
  auto& back = Transition("t4");
  Join<TclsLinkNormal>(p2, back, 1);
  Join<TclsLinkNormal>(back, p1, 1);
  session.SetRemoveUnsteady(true);
  // Turning on the removal of unsteady markings also turns on priority mode.
  EXPECT_TRUE(session.Settings().priorityMode);
  session.Build();
  // M0 is unsteady but kept; M1 is steady (t4 is timed).
  EXPECT_EQ(Lines(), "M0 = [1,0] [t1>M1;t2>M1;t3>M1;\\\\0.25;0.25;0.5;\nM1 = [0,1] [t4>M0;\\\\1;\n");
  // The steady count is reported as text, not as a number.
  EXPECT_EQ(session.Statistics().steadyMarkingsFound, "2");

  // Weights that sum to 0 share the firings equally.
  for (const char* name : {"t1", "t2", "t3"}) {
    // Each transition is found again by name because the references were scoped to the loop.
    dynamic_cast<TclsTransInstant&>(*doc.FindObject(name)).WeightSpeed().SetValue_Reference(0);
  }
  session.Build();
  // Each of the three gets 1/3, printed to 15 significant digits.
  EXPECT_EQ(session.Graph()->WeightsText(0), "0.333333333333333;0.333333333333333;0.333333333333333;");
}

TEST_F(ReachabilityBuildTest, RemovingUnsteadyMarkingsChainsLabelsAndMultipliesWeights) {
  // p1 -t1(timed)-> p2 -{t2 (speed 1), t3 (speed 3)} (instantaneous)-> p3 -t4(timed)-> p1
  auto& p1 = Place("p1", 1);
  // M0 = [1,0,0]. t1 leads to [0,1,0], where t2 or t3 is enabled at once, so that marking is
  // unsteady and is removed.
  auto& p2 = Place("p2", 0);
  auto& p3 = Place("p3", 0);
  auto& t1 = Transition("t1");
  auto& t2 = Transition<TclsTransInstant>("t2");
  auto& t3 = Transition<TclsTransInstant>("t3");
  auto& t4 = Transition("t4");
  t2.WeightSpeed().SetValue_Reference(1);
  t3.WeightSpeed().SetValue_Reference(3);
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  Join<TclsLinkNormal>(p2, t2, 1);
  Join<TclsLinkNormal>(p2, t3, 1);
  Join<TclsLinkNormal>(t2, p3, 1);
  Join<TclsLinkNormal>(t3, p3, 1);
  Join<TclsLinkNormal>(p3, t4, 1);
  Join<TclsLinkNormal>(t4, p1, 1);
  // Without this setting, [0,1,0] would stay in the graph as its own marking.
  session.SetRemoveUnsteady(true);
  session.Build();
  // The removed marking is chained into the labels t1,t2 and t1,t3. The weights are 1 × 1/4 = 0.25
  // and 1 × 3/4 = 0.75.
  EXPECT_EQ(Lines(),
            "M0 = [1,0,0] [t1,t2>M1;t1,t3>M1;\\\\0.25;0.75;\n"
            "M1 = [0,0,1] [t4>M0;\\\\1;\n");
  // The found count still includes the removed [0,1,0], while the steady count leaves it out.
  EXPECT_EQ(session.Statistics().markingsFound, 3);
  EXPECT_EQ(session.Statistics().steadyMarkingsFound, "2");
}

TEST_F(ReachabilityBuildTest, AStopEndsTheBuildWithoutShowingOrWritingIt) {
  auto& p1 = Place("p1", 0);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(t1, p1, 1);
  session.SetUnboundedControl(false);
  // The fixture's progress asks the build to stop after three dispatches.
  progress.stopAfterDispatches = 3;
  session.Build();
  EXPECT_EQ(session.Status(), "Process aborted");
  // After the stop, the gauge is cleared, analysis is disabled, saving stays enabled, no rows are
  // shown and the current graph file is not written.
  EXPECT_EQ(session.Gauge(), 0);
  EXPECT_FALSE(session.GraphBuilt());
  EXPECT_FALSE(session.Controls().analyse);
  EXPECT_TRUE(session.Controls().saveGraph);
  EXPECT_EQ(session.RowCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "current.rag"));
  ASSERT_TRUE(session.SaveGraph(folder / "partial.rag"));  // the partial graph is still held
  // The saved file reports the three markings that were explored before the stop.
  EXPECT_NE(FileBytes(folder / "partial.rag").find("Totally found markings number = 3\r\n"), std::string::npos);
}

TEST_F(ReachabilityBuildTest, AStopWhileRemovingUnsteadyMarkingsLeavesAConsistentGraph) {
  // A chain of instantaneous transitions: every marking but the last is unsteady.
  auto& p1 = Place("p1", 0);
  auto& t1 = Transition<TclsTransInstant>("t1");
  // p1 can reach 0 through 6, so there are 7 markings. t1 stays enabled until p1 is full, so every
  // marking but [6] is unsteady.
  p1.SetCapacity(6);
  Join<TclsLinkNormal>(t1, p1, 1);
  session.SetRemoveUnsteady(true);
  session.SetMarkingsLimit(100);
  progress.stopAfterDispatches = 9;  // 7 explorations, then two removals
  session.Build();
  ASSERT_TRUE(session.GraphBuilt());
  const ReachabilityGraph& graph = *session.Graph();
  EXPECT_EQ(graph.Count(), 6);
  // After a removal is cut short, every arc must still point at a marking that exists.
  for (int m = 0; m < graph.Count(); ++m) {
    for (const GraphArc& arc : graph.Arcs(m)) EXPECT_LT(arc.target, graph.Count());
  }
  // M0's arc now chains t1 twice with weight 1, because an unsteady marking was removed between M0
  // and the new M1.
  EXPECT_EQ(graph.GraphLine(0, true), "M0 = [0] [t1,t1>M1;\\\\1;");
}

TEST_F(ReachabilityBuildTest, ResetAndFollowingArcsWriteMarkingsIntoTheNet) {
  auto& p1 = Place("p1", 2);
  auto& p2 = Place("p2", 0);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkNormal>(t1, p2, 1);
  // With reset off, the net keeps whichever marking is selected instead of returning to M0.
  session.SetResetInitialMarking(false);
  session.Build();
  EXPECT_EQ(session.SelectedRow(), 0);
  // The only arc out of M0 is listed under the name T1, and the choice list is disabled.
  EXPECT_EQ(session.ArcChoices(), std::vector<std::string>{"T1"});
  EXPECT_FALSE(session.ArcChoicesEnabled());
  int frames = 0;
  // FollowArc animates the firing and calls the callback once per frame.
  session.FollowArc(0, [&] { ++frames; });
  EXPECT_EQ(frames, 2 * 11);  // one input arc and one output arc, 11 frames each
  // Following the arc selects M1 = [1,1] and writes it into the places.
  EXPECT_EQ(session.SelectedRow(), 1);
  EXPECT_EQ(p1.Tokens(), 1);
  EXPECT_EQ(p2.Tokens(), 1);
  // Row 2 is [0,2], which has no outgoing arcs, and selecting it writes its tokens into p1 and p2.
  session.SelectRow(2);
  EXPECT_TRUE(session.ArcChoices().empty());
  EXPECT_EQ(p2.Tokens(), 2);
  session.SetResetInitialMarking(true);
  session.Close();
  // With reset back on, Close puts M0's 2 tokens back into p1 and leaves simulation mode.
  EXPECT_EQ(p1.Tokens(), 2);
  EXPECT_FALSE(doc.SimulationMode());
}

TEST_F(ReachabilityBuildTest, AFailedWriteOfTheGraphFileLeavesTheWindowIdle) {
  auto& p1 = Place("p1", 1);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  // The folder does not exist, so writing the current graph file during Build fails.
  session.SetCurrentGraphFile(folder / "no" / "such" / "folder" / "current.rag");
  EXPECT_THROW(session.Build(), std::exception);
  EXPECT_FALSE(session.GraphBuilt());
  // After the throw, the window is idle again: the update lock is released, Build is enabled and
  // Stop is disabled.
  EXPECT_FALSE(doc.UpdateLock());
  EXPECT_TRUE(session.Controls().build);
  EXPECT_FALSE(session.Controls().stop);
  // The graph built in memory can still be saved to a valid path. A failed save returns false and
  // reports the error to the host.
  EXPECT_TRUE(session.SaveGraph(folder / "elsewhere.rag"));
  EXPECT_FALSE(session.SaveGraph(folder / "no" / "such" / "x.rag"));
  EXPECT_EQ(host.errors.back(), "Error saving graph");
}

TEST_F(ReachabilityBuildTest, BalanceCalculationRecordsOpenContinuousTransitions) {
  // b1 is continuous with level 5, and u1 draws from it with expectance 2 through a continuous
  // link.
  auto& b1 = Add<TclsNodeContinuous>("b1");
  b1.SetLevel(5);
  auto& u1 = Transition<TclsTransContinuous>("u1");
  u1.Expectance().SetValue_Reference(2);
  Join<TclsLinkContinuous>(b1, u1, 1);
  auto& p1 = Place("p1", 1);
  auto& t1 = Transition("t1");
  Join<TclsLinkNormal>(p1, t1, 1);
  Join<TclsLinkIngibitor>(p1, u1, 1);  // u1 opens once p1 is empty
  session.SetBalanceCalculation(true);
  session.Build();
  EXPECT_TRUE(session.BalancePageShown());
  EXPECT_EQ(session.BalanceColumns(), std::vector<std::string>{"b1"});
  // In M0, p1 holds a token, so the inhibitor keeps u1 closed and b1's balance is 0.
  EXPECT_EQ(session.BalanceRow(0), (std::vector<std::string>{"M0", "", "0"}));
  // In M1, p1 is empty, so u1 opens and b1's balance is −2, which is expectance 2 times link
  // weight 1.
  EXPECT_EQ(session.BalanceRow(1), (std::vector<std::string>{"M1", "u1", "-2"}));
  EXPECT_EQ(Lines(), "M0 = [5,1] [t1>M1;\nM1 = [5,0] [\n");  // continuous transitions never fire
}

TEST(BuildDuration, MinutesSecondsAndMilliseconds) {
  // 2045 ms is 0 minutes, 2 seconds and 45 ms, with the milliseconds padded to three digits. 61005
  // ms is 1 minute, 1 second and 5 ms.
  EXPECT_EQ(FormatBuildDuration(std::chrono::milliseconds(2045)), "0m 2s 045ms");
  EXPECT_EQ(FormatBuildDuration(std::chrono::milliseconds(61005)), "1m 1s 005ms");
}

}  // namespace
}  // namespace tessaly::reachability
