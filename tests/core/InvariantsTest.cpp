// Structural analysis: the matrices, the elimination, the property lines, the
// tabs and the ".imf" file, driven through the window's logic.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "analysis/invariants/Elimination.h"
#include "analysis/invariants/IncidenceMatrix.h"
#include "analysis/invariants/InvariantFile.h"
#include "host/Progress.h"
#include "model/ArcCollection.h"
#include "model/Links.h"
#include "model/NetFile.h"
#include "support/InvariantsFixture.h"

namespace tessaly::invariants {
namespace {

using namespace model;
using testing::Entries;
using testing::Rows;

class InvariantsTest : public testing::InvariantsFixture {
 protected:
  // p1 -> t1 -> p2 -> t2 -> p1, one token in p1.
  void Cycle() {
    auto& p1 = Place("p1", 1);
    auto& p2 = Place("p2");
    auto& t1 = Transition("t1");
    auto& t2 = Transition("t2");
    Arc(p1, t1);
    Arc(t1, p2);
    Arc(p2, t2);
    Arc(t2, p1);
  }
};

TEST(T2DMatrixTest, ResizingDeletingAndTransposingKeepEntriesAndLabels) {
  T2DMatrix m;
  m.SetSize(2, 3);
  m.RowLabels() = {"", "a", "b"};
  m.ColLabels() = {"", "x", "y", "z"};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) m.Set(r, c, 10 * r + c);
  m.Set(5, 0, 99);  // outside: ignored
  EXPECT_EQ(m.Get(-1, 0), 0);
  EXPECT_EQ(m.Get(1, 3), 0);

  const T2DMatrix t = m.Transposed();
  EXPECT_EQ(Entries(t), (Rows{{0, 10}, {1, 11}, {2, 12}}));
  EXPECT_EQ(t.RowLabels(), (std::vector<std::string>{"", "x", "y", "z"}));
  EXPECT_EQ(t.ColLabels(), (std::vector<std::string>{"", "a", "b"}));

  m.DeleteColumn(1);
  EXPECT_EQ(Entries(m), (Rows{{0, 2}, {10, 12}}));
  EXPECT_EQ(m.ColLabels(), (std::vector<std::string>{"", "x", "z"}));
  m.SetSize(3, 3);  // grows with zeros, keeps what fits
  EXPECT_EQ(Entries(m), (Rows{{0, 2, 0}, {10, 12, 0}, {0, 0, 0}}));
  m.DeleteRow(0);
  EXPECT_EQ(Entries(m), (Rows{{10, 12, 0}, {0, 0, 0}}));
  EXPECT_EQ(m.RowLabels().size(), 3u);  // the caller's to remove
  EXPECT_FALSE(m.AllZero());
  m.SetSize(0, 0);
  EXPECT_TRUE(m.AllZero());
}

TEST(NormaliseRowTest, DividesByCommonPrimesUpTo101UnlessAnEntryIsOne) {
  const struct {
    std::vector<double> in, out;
  } cases[] = {
      {{0, 4, 8, 12}, {0, 1, 2, 3}},      // by 2 twice
      {{0, 6, 18}, {0, 1, 3}},            // by 2, then by 3
      {{-4, 0, 2, 6}, {-2, 0, 1, 3}},     // a negative C part divides too
      {{1, 2, 4}, {1, 2, 4}},             // an entry equal to 1: left alone
      {{0, 3, 5}, {0, 3, 5}},             // nothing in common
      {{0, 202, 404}, {0, 1, 2}},         // 2 then 101
      {{0, 206, 412}, {0, 103, 206}},     // 103 is beyond the primes tried
      {{-6, -3}, {-6, -3}},               // greatest entry below 2: no prime tried
  };
  for (const auto& c : cases) {
    std::vector<double> row = c.in;
    NormaliseRow(row);
    EXPECT_EQ(row, c.out) << ::testing::PrintToString(c.in);
  }
}

TEST_F(InvariantsTest, TheCycleHasOneInvariantOfEachKindAndIsBoundedLiveAndReinitialisable) {
  Cycle();
  InvariantsSession session(doc);
  EXPECT_EQ(Entries(session.Matrix(kTabPIncidence)), (Rows{{-1, 1}, {1, -1}}));
  EXPECT_EQ(Entries(session.Matrix(kTabTIncidence)), (Rows{{-1, 1}, {1, -1}}));
  EXPECT_FALSE(session.MemoVisible());
  EXPECT_EQ(session.CurrentTab(), kTabPIncidence);

  session.Calculate();
  EXPECT_EQ(Entries(session.Matrix(kTabPInvariants)), (Rows{{1, 1}}));
  EXPECT_EQ(Entries(session.Matrix(kTabTInvariants)), (Rows{{1, 1}}));
  EXPECT_EQ(session.PropertyLines(), (std::vector<std::string>{"The Net is Bounded, K=1 !", "The Net is Live !",
                                                                "The Net is Reinitialisible !"}));
  EXPECT_TRUE(session.MemoVisible());
  for (int tab = 0; tab < kTabCount; ++tab) EXPECT_FALSE(session.NotFoundShown(tab)) << tab;

  // The working matrix keeps the combined row's label; the invariants are numbered.
  EXPECT_EQ(session.Grid(kTabPStepByStep),
            (std::vector<std::vector<std::string>>{{"", "t1", "t2"}, {"(2,1)", "0", "0"}}));
  EXPECT_EQ(session.Grid(kTabPInvariants),
            (std::vector<std::vector<std::string>>{{"", "p1", "p2"}, {"Inv 1", "1", "1"}}));
  // The incidence tabs keep the matrices as built.
  EXPECT_EQ(Entries(session.Matrix(kTabPIncidence)), (Rows{{-1, 1}, {1, -1}}));

  // Pressed again, Calculate finds C reduced and reports the same.
  session.Calculate();
  EXPECT_EQ(Entries(session.Matrix(kTabPInvariants)), (Rows{{1, 1}}));
  EXPECT_EQ(session.PropertyLines()[1], "The Net is Live !");
}

TEST_F(InvariantsTest, TabsHaveTheirCaptionsAndHelpContexts) {
  Cycle();
  InvariantsSession session(doc);
  const char* captions[] = {"P Incidence matrix", "S-b-S matrix", "P Invariant matrix",
                            "T Incidence matrix", "S-b-S matrix", "T Invariant matrix"};
  const int contexts[] = {680, 710, 690, 680, 710, 690};
  for (int tab = 0; tab < kTabCount; ++tab) {
    EXPECT_EQ(TabCaption(tab), captions[tab]);
    session.SelectTab(tab);
    EXPECT_EQ(session.HelpContext(), contexts[tab]);
  }
  EXPECT_THROW(session.SelectTab(6), std::out_of_range);
}

TEST_F(InvariantsTest, NamesAreOrderedShortestFirstIgnoringCase) {
  for (const char* name : {"p10", "p2", "P3", "p1", "a"}) Place(name);
  Transition("t2");
  Transition("T1");
  const auto net = BuildNetStructure(doc);
  ASSERT_TRUE(net.has_value());
  EXPECT_EQ(net->incidence.RowLabels(), (std::vector<std::string>{"", "a", "p1", "p2", "P3", "p10"}));
  EXPECT_EQ(net->incidence.ColLabels(), (std::vector<std::string>{"", "T1", "t2"}));
}

// What a firing moves: normal arcs only, summed, their weights rounded as a
// firing rounds them; test, inhibitor and counting inhibitor arcs add nothing.
TEST_F(InvariantsTest, TheIncidenceMatrixIsWhatAFiringChanges) {
  auto& p1 = Place("p1", 5);
  auto& p2 = Place("p2", 5);
  auto& p3 = Place("p3", 0);
  auto& p4 = Place("p4", 0);
  auto& p5 = Place("p5", 5);
  auto& t1 = Transition("t1");
  auto& t2 = Transition("t2");
  Arc(p1, t1, 2);  // a self-loop taking 2 and giving 3
  Arc(t1, p1, 3);
  Arc<TclsLinkTest>(p2, t1, 5);
  Arc<TclsLinkIngibitor>(p3, t1, 1);
  Arc<TclsLinkIngibitorCounter>(p4, t1, 4);
  Arc(t1, p4, 1);  // two output arcs to one place add up
  Arc(t1, p4, 2);
  Arc(p5, t2, 2.5);  // rounds half to even: 2
  Arc(t2, p2, 1);
  const auto net = BuildNetStructure(doc);
  ASSERT_TRUE(net.has_value());
  EXPECT_EQ(Entries(net->incidence), (Rows{{1, 0}, {0, 1}, {0, 0}, {3, 0}, {0, -2}}));
  EXPECT_EQ(net->initialTokens, (std::vector<double>{5, 5, 0, 0, 5}));

  // The same, read off the live net: fire each transition once.
  CollectArcsOfAll(doc);
  for (auto* t : {&t1, &t2}) {
    std::vector<double> before;
    for (auto* p : {&p1, &p2, &p3, &p4, &p5}) before.push_back(p->Tokens());
    ASSERT_TRUE(t->Open()) << t->Name();
    t->Fire();
    const int column = t == &t1 ? 0 : 1;
    int row = 0;
    for (auto* p : {&p1, &p2, &p3, &p4, &p5}) {
      EXPECT_EQ(p->Tokens() - before[static_cast<std::size_t>(row)], net->incidence.Get(row, column))
          << p->Name() << " " << t->Name();
      ++row;
    }
  }
}

TEST_F(InvariantsTest, NetsWithoutPlacesOrTransitionsOrWithContinuousPlacesAreRefused) {
  Place("p1");
  try {
    InvariantsSession session(doc);
    FAIL() << "a net without transitions was accepted";
  } catch (const InvariantsError& error) {
    EXPECT_STREQ(error.what(), "Not structure !");
  }
  auto& t1 = Transition("t1");
  auto& b1 = Add<TclsNodeContinuous>("b1");
  Arc<TclsLinkTestContinuous>(b1, t1, 1);
  try {
    InvariantsSession session(doc);
    FAIL() << "a net with a continuous place was accepted";
  } catch (const InvariantsError& error) {
    EXPECT_STREQ(error.what(), "Structural analysis covers discrete nets only: \"b1\" is a continuous place.");
  }
}

// A place that only one transition fills changes with every firing: it is
// no part of any invariant, even though no transition takes from it.
TEST_F(InvariantsTest, RowsOfOneSignInTheEliminatedColumnAreDropped) {
  auto& p1 = Place("p1", 1);
  Place("p2", 1);  // untouched
  auto& t1 = Transition("t1");
  Arc(t1, p1);
  InvariantsSession session(doc);
  session.Calculate();
  EXPECT_EQ(Entries(session.Matrix(kTabPInvariants)), (Rows{{0, 1}}));
  EXPECT_FALSE(session.PInvariantsNotFound());
  // No firing sequence of t1 alone returns to a marking.
  EXPECT_TRUE(session.TInvariantsNotFound());
  EXPECT_EQ(session.Matrix(kTabTInvariants).Rows(), 0);
  EXPECT_EQ(session.PropertyLines(), (std::vector<std::string>{"The Net is Not Bounded !", "The Net is Dead !",
                                                                "The Net is Not Reinitialisible !"}));
  EXPECT_FALSE(session.NotFoundShown(kTabTIncidence));
  EXPECT_TRUE(session.NotFoundShown(kTabTStepByStep));
  EXPECT_TRUE(session.NotFoundShown(kTabTInvariants));
  EXPECT_FALSE(session.NotFoundShown(kTabPInvariants));
}

// Places joined by test arcs come first in name order and leave their columns
// of C(T) zero: the T elimination must go on past as many columns as there
// are transitions to reach the cycle's places.
TEST_F(InvariantsTest, ANetWithMorePlacesThanTransitionsIsEliminatedToTheEnd) {
  auto& a = Place("a", 1);
  auto& b = Place("b", 1);
  auto& c = Place("c", 1);
  auto& p1 = Place("p1", 2);
  auto& p2 = Place("p2");
  auto& t1 = Transition("t1");
  auto& t2 = Transition("t2");
  Arc<TclsLinkTest>(a, t1);
  Arc<TclsLinkTest>(b, t2);
  Arc<TclsLinkTest>(c, t2);
  Arc(p1, t1);
  Arc(t1, p2);
  Arc(p2, t2);
  Arc(t2, p1);
  InvariantsSession session(doc);
  session.Calculate();
  EXPECT_EQ(Entries(session.Matrix(kTabTInvariants)), (Rows{{1, 1}}));
  EXPECT_EQ(Entries(session.Matrix(kTabPInvariants)),
            (Rows{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 1}}));
  EXPECT_EQ(session.PropertyLines(), (std::vector<std::string>{"The Net is Bounded, K=2 !", "The Net is Live !",
                                                                "The Net is Reinitialisible !"}));
}

// Two producers and two consumers around a buffer, with weights: every
// combination of a producer with a consumer is a T-invariant, normalised.
TEST_F(InvariantsTest, CombinedRowsAreNormalisedAndLabelledWithTheirPair) {
  auto& buffer = Place("p1");
  auto& in1 = Transition("t1");
  auto& in2 = Transition("t2");
  auto& out1 = Transition("t3");
  auto& out2 = Transition("t4");
  Arc(in1, buffer, 2);
  Arc(in2, buffer, 4);
  Arc(buffer, out1, 6);
  Arc(buffer, out2, 2);
  InvariantsSession session(doc);
  session.Calculate();
  // t1 with t3: 6 t1 + 2 t3 -> (3, 0, 1, 0); t1 with t4: 2 t1 + 2 t4 -> (1, 0, 0, 1);
  // t2 with t3: 6 t2 + 4 t3 -> (0, 3, 2, 0); t2 with t4: 2 t2 + 4 t4 -> (0, 1, 0, 2).
  EXPECT_EQ(Entries(session.Matrix(kTabTInvariants)),
            (Rows{{3, 0, 1, 0}, {1, 0, 0, 1}, {0, 3, 2, 0}, {0, 1, 0, 2}}));
  EXPECT_EQ(session.Matrix(kTabTStepByStep).RowLabels(),
            (std::vector<std::string>{"", "(1,3)", "(1,4)", "(2,3)", "(2,4)"}));
  EXPECT_TRUE(session.PInvariantsNotFound());

}

// t1 turns p2 + p4 into p1 + p3, t2 turns 2 p3 into 2 p1. Eliminating t2
// pairs e1+e2 with e3+e4 and e1+e4 with e2+e3: both give e1+e2+e3+e4, which
// is kept once (the C row labels show which pair went).
TEST_F(InvariantsTest, ARowThatTwoPairsGiveIsKeptOnce) {
  auto& p1 = Place("p1");
  auto& p2 = Place("p2");
  auto& p3 = Place("p3");
  auto& p4 = Place("p4");
  auto& t1 = Transition("t1");
  auto& t2 = Transition("t2");
  Arc(p2, t1);
  Arc(p4, t1);
  Arc(t1, p1);
  Arc(t1, p3);
  Arc(p3, t2, 2);
  Arc(t2, p1, 2);
  InvariantsSession session(doc);
  session.Calculate();
  EXPECT_EQ(Entries(session.Matrix(kTabPInvariants)), (Rows{{1, 2, 1, 0}, {1, 1, 1, 1}, {1, 0, 1, 2}}));
  EXPECT_EQ(session.Matrix(kTabPInvariants).RowLabels(),
            (std::vector<std::string>{"", "Inv 1", "Inv 2", "Inv 3"}));
  EXPECT_EQ(session.Matrix(kTabPStepByStep).RowLabels(), (std::vector<std::string>{"", "(1,3)", "(1,4)", "(2,4)"}));
}

TEST_F(InvariantsTest, StepByStepAdvancesPThenTOneColumnAPressAndCalculateFinishesIt) {
  // Three cells in a ring, each a place pair with a local loop and a hand-over.
  for (int k = 1; k <= 3; ++k) {
    Place("a" + std::to_string(k), 1);
    Place("b" + std::to_string(k));
  }
  for (int k = 1; k <= 3; ++k) {
    auto& a = *doc.FindObject("a" + std::to_string(k));
    auto& b = *doc.FindObject("b" + std::to_string(k));
    auto& next = *doc.FindObject("a" + std::to_string(k % 3 + 1));
    auto& work = Transition("w" + std::to_string(k));
    auto& back = Transition("r" + std::to_string(k));
    auto& pass = Transition("s" + std::to_string(k));
    Arc(a, work);
    Arc(work, b);
    Arc(b, back);
    Arc(back, a);
    Arc(b, pass);
    Arc(pass, next);
  }
  InvariantsSession reference(doc);
  reference.Calculate();

  InvariantsSession stepped(doc);
  int presses = 0;
  while (!stepped.PFinished()) {
    EXPECT_EQ(stepped.TStepCounter(), 0);
    stepped.StepByStep();
    ++presses;
    EXPECT_EQ(stepped.PStepCounter(), presses);
    EXPECT_EQ(stepped.CurrentTab(), kTabPStepByStep);
    EXPECT_TRUE(stepped.PropertyLines().empty());
  }
  EXPECT_TRUE(stepped.StepInProgress());
  stepped.StepByStep();
  EXPECT_EQ(stepped.TStepCounter(), 1);
  EXPECT_EQ(stepped.CurrentTab(), kTabTStepByStep);
  EXPECT_FALSE(stepped.TFinished());

  // Calculate takes over from there.
  stepped.Calculate();
  EXPECT_FALSE(stepped.StepInProgress());
  for (int tab = 0; tab < kTabCount; ++tab) {
    EXPECT_EQ(stepped.Grid(tab), reference.Grid(tab)) << "tab " << tab;
  }
  EXPECT_EQ(stepped.PropertyLines(), reference.PropertyLines());
  EXPECT_EQ(reference.Matrix(kTabPInvariants).Rows(), 1);  // the ring's token count
  EXPECT_EQ(reference.Matrix(kTabTInvariants).Rows(), 4);  // three local loops and the round

  // Stepping to the very end gives the same too, and ends step mode.
  InvariantsSession all(doc);
  while (!(all.PFinished() && all.TFinished())) all.StepByStep();
  EXPECT_FALSE(all.StepInProgress());
  for (int tab = 0; tab < kTabCount; ++tab) EXPECT_EQ(all.Matrix(tab).RowLabels(), reference.Matrix(tab).RowLabels());
  EXPECT_EQ(Entries(all.Matrix(kTabTInvariants)), Entries(reference.Matrix(kTabTInvariants)));
}

// One transition taking from 142 places and giving to 142 others needs
// 142 x 142 = 20164 combined rows: past the limit, refused before any is made.
TEST_F(InvariantsTest, AnEliminationPastTheRowLimitStopsWithAMessage) {
  auto& t = Transition("t1");
  for (int k = 0; k < 142; ++k) {
    Arc(Place("i" + std::to_string(1000 + k), 1), t);
    Arc(t, Place("o" + std::to_string(1000 + k)));
  }
  InvariantsSession session(doc);
  try {
    session.Calculate();
    FAIL() << "no limit";
  } catch (const InvariantsError& error) {
    EXPECT_STREQ(error.what(),
                 "Structural analysis stopped: eliminating \"t1\" would need 20164 rows, more than the limit of 20000.");
  }
  EXPECT_EQ(session.PStepCounter(), 0);
  EXPECT_EQ(session.Matrix(kTabPStepByStep).Rows(), 284);
  EXPECT_TRUE(session.PropertyLines().empty());
}

// The support of each row (the labels of its non-zero columns), with every
// entry 1 as the nets below have it.
std::set<std::set<std::string>> Supports(const T2DMatrix& m) {
  std::set<std::set<std::string>> supports;
  for (int r = 0; r < m.Rows(); ++r) {
    std::set<std::string> support;
    for (int c = 0; c < m.Cols(); ++c) {
      if (m.Get(r, c) == 0) continue;
      EXPECT_EQ(m.Get(r, c), 1) << m.RowLabels()[static_cast<std::size_t>(r) + 1];
      support.insert(m.ColLabels()[static_cast<std::size_t>(c) + 1]);
    }
    supports.insert(support);
  }
  return supports;
}

// Three philosophers who take the left fork, then the right one, then put
// both back. Each philosopher is in one state, each fork is on the table or
// in one of two hands, and a meal is one round of three firings; all of that
// holds although the net deadlocks once everyone holds a left fork, which
// only the reachability graph shows.
TEST_F(InvariantsTest, TheDiningPhilosophersHaveAnInvariantPerPhilosopherAndPerFork) {
  LoadNet(doc, std::filesystem::path(TESSALY_TEST_DATA_DIR) / "nets" / "dining_philosophers.pn2");
  InvariantsSession session(doc);
  session.Calculate();
  std::set<std::set<std::string>> philosophers, forks, meals;
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i), previous = std::to_string((i + 1) % 3 + 1);
    philosophers.insert({"think" + n, "left" + n, "eat" + n});
    forks.insert({"fork" + n, "left" + n, "eat" + n, "eat" + previous});
    meals.insert({"takeL" + n, "takeR" + n, "put" + n});
  }
  std::set<std::set<std::string>> pInvariants = philosophers;
  pInvariants.insert(forks.begin(), forks.end());
  EXPECT_EQ(Supports(session.Matrix(kTabPInvariants)), pInvariants);
  EXPECT_EQ(Supports(session.Matrix(kTabTInvariants)), meals);
  EXPECT_EQ(session.PropertyLines(), (std::vector<std::string>{"The Net is Bounded, K=1 !", "The Net is Live !",
                                                               "The Net is Reinitialisible !"}));
}

// A gauge that records what it is shown and asks to stop at a given call.
class StoppingProgress : public Progress {
 public:
  explicit StoppingProgress(int stopAtCall) : stopAtCall_(stopAtCall) {}
  void SetGauge(int percent) override { gauge.push_back(percent); }
  void ProcessEvents() override { ++calls_; }
  bool StopRequested() const override { return calls_ == stopAtCall_; }
  std::vector<int> gauge;

 private:
  int stopAtCall_, calls_ = 0;
};

TEST_F(InvariantsTest, CalculateReportsEachColumnAndAStopLeavesItResumable) {
  // A ring of five places: each elimination takes several columns.
  std::vector<TclsNodeDiscrete*> places;
  for (int k = 1; k <= 5; ++k) places.push_back(&Place("p" + std::to_string(k), k == 1 ? 1 : 0));
  for (int k = 1; k <= 5; ++k) {
    auto& t = Transition("t" + std::to_string(k));
    Arc(*places[static_cast<std::size_t>(k - 1)], t);
    Arc(t, *places[static_cast<std::size_t>(k % 5)]);
  }
  InvariantsSession reference(doc);
  StoppingProgress never(0);
  EXPECT_TRUE(reference.Calculate(never));
  ASSERT_FALSE(never.gauge.empty());
  EXPECT_TRUE(std::is_sorted(never.gauge.begin(), never.gauge.end()));
  EXPECT_EQ(never.gauge.back(), 100);

  InvariantsSession stopped(doc);
  StoppingProgress first(1);
  EXPECT_FALSE(stopped.Calculate(first));
  EXPECT_EQ(stopped.PStepCounter(), 1);
  EXPECT_EQ(first.gauge, std::vector<int>{10});  // one column of ten
  EXPECT_FALSE(stopped.MemoVisible());
  EXPECT_TRUE(stopped.PropertyLines().empty());
  EXPECT_FALSE(stopped.PInvariantsNotFound());

  stopped.Calculate();
  for (int tab = 0; tab < kTabCount; ++tab) EXPECT_EQ(stopped.Grid(tab), reference.Grid(tab)) << "tab " << tab;
  EXPECT_EQ(stopped.PropertyLines(), reference.PropertyLines());
  EXPECT_EQ(reference.PropertyLines().front(), "The Net is Bounded, K=1 !");
}

class InvariantFileTest : public InvariantsTest {
 protected:
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string Read(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tessaly_imf_" + std::to_string(::getpid()));
};

TEST_F(InvariantFileTest, SavesTheCurrentTabsGridWithPaddedCells) {
  Cycle();
  std::filesystem::create_directories(folder / "with.dot");
  InvariantsSession session(doc);
  session.Calculate();
  session.SelectTab(kTabPInvariants);
  const auto written = session.SaveToFile(folder / "with.dot" / "cycle");
  EXPECT_EQ(written, folder / "with.dot" / "cycle.imf");
  EXPECT_EQ(Read(written),
            "; Invariants matrix file. Generated by TSLY\r\n"
            "; Generated from xxx petry net file.\r\n"
            "\r\n"
            "              p1      p2\r\n"
            "   Inv 1       1       1\r\n");

  // A name with a "." is kept; a cell of 8 characters or more is written whole.
  auto& t = *doc.FindObject("t1");
  t.SetName("transition1");
  InvariantsSession renamed(doc);
  renamed.SelectTab(kTabPIncidence);
  EXPECT_EQ(renamed.SaveToFile(folder / "cycle.txt"), folder / "cycle.txt");
  const std::string text = Read(folder / "cycle.txt");
  EXPECT_EQ(text.substr(text.find("\r\n\r\n") + 4),
            "              t2transition1\r\n"
            "      p1       1      -1\r\n"
            "      p2      -1       1\r\n");
}

}  // namespace
}  // namespace tessaly::invariants
