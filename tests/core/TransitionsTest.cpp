/*
 * Checks the model's three transition kinds, instantaneous, timed and continuous, on a document
 * fixture that adds places, arcs and transitions and wires them together. The firing tests follow
 * a fixed order: they join the arcs, call CollectArcs so the transition holds its input and output
 * lists, and then either call Open and Fire with weights read live, or call CacheWeight,
 * FireInputs and FireOutputs as the simulator's two halves. Later tests cover the drawing side
 * (sizes per kind, rotation, hit region, context menu and labels), the named variables that
 * formulas read, the inspector's property table, and saving to and loading from an XML node.
 */
#include <gtest/gtest.h>

#include <compare>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/RecordingHost.h"
#include "model/Annotations.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ModelErrors.h"
#include "model/Places.h"
#include "support/NetFixture.h"
#include "model/PublishedProperty.h"
#include "model/Transitions.h"
#include "support/WrittenElement.h"
#include "xml/XmlTree.h"

namespace tessaly::model {
namespace {

using testing::AttributeNames;
using testing::ChildNames;
using testing::Attribute;

// Every test runs on NetFixture, which supplies the document doc, the recording host and the Add,
// Join and Create helpers used below.
class TransitionsTest : public testing::NetFixture {};

// --- enabling and firing

enum class PlaceKind { Discrete, Continuous };
// Input puts the place at the arc's source and the transition at its destination, and Output
// reverses them, as Build wires them.
enum class Side { Input, Output };
// Each value stands for one link class, chosen in AddArc; the names ending in C, Continuous and
// Flow are the arcs that the table's continuous-place rows use.
enum class Arc {
  Normal,
  Inhibitor,
  CountingInhibitor,
  Test,
  Continuous,
  TestC,
  InhibitorC,
  CountingInhibitorC,
  Flow
};

// One table row describes a net of one place, one arc and one transition; what names the row in
// the trace, and Build reads the remaining fields.
struct FiringCase {
  const char* what;
  PlaceKind place;
  double marking;  // Tokens or Level
  double limit;    // Capacity of a discrete place, BoundMax of a continuous one
  double boundMin;
  Arc arc;
  Side side;
  double weight;
  // The expected result of Open; for a closed row afterFire equals marking, because Fire then
  // moves nothing.
  bool open;
  double afterFire;  // the marking after Fire (unchanged when not open)
};

// The limit for rows that should not hit a capacity or a BoundMax; the rows with capacity 0, -1
// and 20000 show that those values also set no limit on a discrete place.
constexpr double kNoLimit = 9999;

// The rows give these rules. A normal input needs marking ≥ weight (2 against 3 stays closed), and
// weight 0 closes it. An inhibitor compares with 1, not with its weight. A counting inhibitor
// closes once the marking reaches the weight. An output closes when marking + weight passes the
// capacity (4 + 2 > 5, while 2 + 1 = 3 fits). A flow input needs level − weight ≥ BoundMin (3 −
// 2.5 = 0.5 fails against BoundMin 1), a flow output needs level + weight ≤ BoundMax (7 + 4 = 11 >
// 10), and a marking of 99999 stays as it is.
const FiringCase kFiringCases[] = {
    // discrete inputs
    {"normal, enough tokens", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::Normal, Side::Input, 2, true, 0},
    {"normal, too few tokens", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::Normal, Side::Input, 3, false, 2},
    {"normal of weight 0 disables", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::Normal, Side::Input, 0, false,
     2},
    {"test, enough", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::Test, Side::Input, 2, true, 2},
    {"test, too few", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::Test, Side::Input, 3, false, 2},
    {"inhibitor compares with 1", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::Inhibitor, Side::Input, 5, false,
     2},
    {"inhibitor on an empty place", PlaceKind::Discrete, 0, kNoLimit, 0, Arc::Inhibitor, Side::Input, 5, true,
     0},
    {"counting inhibitor below", PlaceKind::Discrete, 2, kNoLimit, 0, Arc::CountingInhibitor, Side::Input, 3,
     true, 2},
    {"counting inhibitor reached", PlaceKind::Discrete, 3, kNoLimit, 0, Arc::CountingInhibitor, Side::Input,
     3, false, 3},
    {"unbounded place keeps its value", PlaceKind::Discrete, 99999, kNoLimit, 0, Arc::Normal, Side::Input, 1,
     true, 99999},
    // discrete outputs
    {"normal output", PlaceKind::Discrete, 4, kNoLimit, 0, Arc::Normal, Side::Output, 2, true, 6},
    {"capacity exceeded", PlaceKind::Discrete, 4, 5, 0, Arc::Normal, Side::Output, 2, false, 4},
    {"capacity reached exactly", PlaceKind::Discrete, 2, 3, 0, Arc::Normal, Side::Output, 1, true, 3},
    {"capacity 3 and weight 2", PlaceKind::Discrete, 2, 3, 0, Arc::Normal, Side::Output, 2, false, 2},
    {"capacity 0 sets no limit", PlaceKind::Discrete, 4, 0, 0, Arc::Normal, Side::Output, 2, true, 6},
    {"negative capacity sets no limit", PlaceKind::Discrete, 4, -1, 0, Arc::Normal, Side::Output, 2, true, 6},
    {"capacity above 9999 sets no limit", PlaceKind::Discrete, 4, 20000, 0, Arc::Normal, Side::Output, 2,
     true, 6},
    {"into an unbounded place", PlaceKind::Discrete, 99999, kNoLimit, 0, Arc::Normal, Side::Output, 1, true,
     99999},
    // continuous inputs
    {"continuous at BoundMin", PlaceKind::Continuous, 1, kNoLimit, 1, Arc::Continuous, Side::Input, 1, false,
     1},
    {"continuous above BoundMin, Fire moves nothing", PlaceKind::Continuous, 1.5, kNoLimit, 1,
     Arc::Continuous, Side::Input, 1, true, 1.5},
    {"flow takes its weight", PlaceKind::Continuous, 3, kNoLimit, 0, Arc::Flow, Side::Input, 2.5, true, 0.5},
    {"flow counts from BoundMin", PlaceKind::Continuous, 3, kNoLimit, 1, Arc::Flow, Side::Input, 2.5, false,
     3},
    {"flow of weight 0 disables", PlaceKind::Continuous, 3, kNoLimit, 0, Arc::Flow, Side::Input, 0, false, 3},
    {"continuous inhibitor reads the level itself", PlaceKind::Continuous, 0.5, kNoLimit, 5, Arc::InhibitorC,
     Side::Input, 9, true, 0.5},
    {"continuous inhibitor at 1", PlaceKind::Continuous, 1, kNoLimit, 0, Arc::InhibitorC, Side::Input, 9,
     false, 1},
    {"continuous counting inhibitor below", PlaceKind::Continuous, 1.5, kNoLimit, 0, Arc::CountingInhibitorC,
     Side::Input, 2, true, 1.5},
    {"continuous counting inhibitor reached", PlaceKind::Continuous, 2, kNoLimit, 0, Arc::CountingInhibitorC,
     Side::Input, 2, false, 2},
    {"continuous test ignores BoundMin", PlaceKind::Continuous, 2, kNoLimit, 1, Arc::TestC, Side::Input, 2,
     true, 2},
    {"continuous test short", PlaceKind::Continuous, 1.9, kNoLimit, 0, Arc::TestC, Side::Input, 2, false,
     1.9},
    {"flow from an unbounded level", PlaceKind::Continuous, 99999, 100000, 0, Arc::Flow, Side::Input, 2, true,
     99999},
    // continuous outputs
    {"flow fills up to BoundMax", PlaceKind::Continuous, 6, 10, 0, Arc::Flow, Side::Output, 4, true, 10},
    {"flow would overfill", PlaceKind::Continuous, 7, 10, 0, Arc::Flow, Side::Output, 4, false, 7},
    {"continuous below BoundMax", PlaceKind::Continuous, 9.5, 10, 0, Arc::Continuous, Side::Output, 4, true,
     9.5},
    {"continuous at BoundMax", PlaceKind::Continuous, 10, 10, 0, Arc::Continuous, Side::Output, 4, false, 10},
};

// Builds a separate small net for each table row, so rows never share places or transitions.
class TransitionsFiringTable : public TransitionsTest {
 protected:
  // Non-owning pointers to the three objects Build adds; the arc is kept so that the cached path
  // can call CacheWeight on it.
  struct Net {
    TclsTrans* transition = nullptr;
    TclsNode* place = nullptr;
    TclsLink* arc = nullptr;
  };

  // Maps each Arc value to its link class; the throw after the switch is reached only for a value
  // outside the listed enumerators.
  TclsLink& AddArc(Arc kind) {
    switch (kind) {
      case Arc::Normal: return Add<TclsLinkNormal>();
      case Arc::Inhibitor: return Add<TclsLinkIngibitor>();
      case Arc::CountingInhibitor: return Add<TclsLinkIngibitorCounter>();
      case Arc::Test: return Add<TclsLinkTest>();
      case Arc::Continuous: return Add<TclsLinkContinuous>();
      case Arc::TestC: return Add<TclsLinkTestContinuous>();
      case Arc::InhibitorC: return Add<TclsLinkIngibitorContinuous>();
      case Arc::CountingInhibitorC: return Add<TclsLinkIngibitorCounterContinuous>();
      case Arc::Flow: return Add<TclsLinkFlow>();
    }
    throw std::logic_error("arc kind");
  }

  // One place, one arc, one transition of the kind the arc joins.
  Net Build(const FiringCase& c, const std::string& suffix) {
    Net net;
    // Only a Continuous arc gets a continuous transition; every other kind, Flow and the other
    // continuous-place arcs included, joins a timed one. The prefixes u, t, p and b plus the
    // suffix keep every name unique in the document.
    if (c.arc == Arc::Continuous) {
      net.transition = &Add<TclsTransContinuous>("u" + suffix);
    } else {
      net.transition = &Add<TclsTransTimed>("t" + suffix);
    }
    if (c.place == PlaceKind::Discrete) {
      auto& place = Add<TclsNodeDiscrete>("p" + suffix);
      // The capacity is truncated to int; the table's limits are whole numbers, so no row loses a
      // fraction here.
      place.SetCapacity(static_cast<int>(c.limit));
      place.SetTokens(c.marking);
      net.place = &place;
    } else {
      auto& place = Add<TclsNodeContinuous>("b" + suffix);
      place.SetBoundMax(c.limit);
      place.SetBoundMin(c.boundMin);
      place.SetLevel(c.marking);
      net.place = &place;
    }
    net.arc = &AddArc(c.arc);
    // The casts give both arms of each conditional the common type TKelObject*, so one call wires
    // either direction.
    net.arc->SetSource(c.side == Side::Input ? static_cast<TKelObject*>(net.place) : net.transition);
    net.arc->SetDestination(c.side == Side::Input ? static_cast<TKelObject*>(net.transition) : net.place);
    // The weight becomes the reference value of the arc's Weight formula; the live path reads it
    // through Open and Fire, while the cached path takes a copy with CacheWeight.
    net.arc->Weight().SetValue_Reference(c.weight);
    doc.View().SetCapture(nullptr);
    // Open and Fire work on the arc lists that CollectArcs fills, so it runs after the arc has
    // both ends.
    net.transition->CollectArcs();
    return net;
  }

  // Reads Tokens from a discrete place and Level otherwise; the static_cast takes the place to be
  // one of the two classes Build creates.
  static double Marking(const TclsNode& place) {
    if (const auto* discrete = dynamic_cast<const TclsNodeDiscrete*>(&place)) return discrete->Tokens();
    return static_cast<const TclsNodeContinuous&>(place).Level();
  }
};

TEST_F(TransitionsFiringTable, OpenAndFireFollowTheArcKindsRules) {
  int row = 0;
  for (const FiringCase& c : kFiringCases) {
    SCOPED_TRACE(c.what);
    // The row number plus "a" or "b" gives each of the row's two nets its own names.
    const std::string suffix = std::to_string(++row);

    // Reachability's one-step firing, with live weights.
    Net live = Build(c, suffix + "a");
    // Fire checks enabling itself: on a closed row it changes neither the marking nor FireCount,
    // which stays 0.
    EXPECT_EQ(live.transition->Open(), c.open);
    live.transition->Fire();
    EXPECT_EQ(Marking(*live.place), c.afterFire);
    EXPECT_EQ(live.transition->FireCount(), c.open ? 1 : 0);

    // The simulator's two halves, with cached weights.
    Net cached = Build(c, suffix + "b");
    // CacheWeight copies the weight into the arc. FireInputs does nothing on a closed row, so the
    // marking and a FireCount of 0 match the live path.
    cached.arc->CacheWeight();
    cached.transition->FireInputs();
    // FireOutputs is called only for open rows, because it adds the outputs without checking Open,
    // as the next test shows with a closed guard.
    if (c.open) cached.transition->FireOutputs();
    EXPECT_EQ(Marking(*cached.place), c.afterFire);
    EXPECT_EQ(cached.transition->FireCount(), c.open ? 1 : 0);
  }
}

TEST_F(TransitionsTest, GuardDecidesAloneWithoutArcs) {
  auto& t = Add<TclsTransInstant>("t1");
  // With no arcs collected, Open depends on the Guard formula alone, and its default reads as
  // true.
  t.CollectArcs();
  EXPECT_TRUE(t.Open());
  t.Guard().SetValue_Reference(0);
  EXPECT_FALSE(t.Open());
  t.Guard().SetValue_Reference(0.3);  // a boolean formula reads 1
  EXPECT_TRUE(t.Open());
}

TEST_F(TransitionsTest, FiringUsesTheCachedWeightsNotTheLiveOnes) {
  auto& p1 = Add<TclsNodeDiscrete>("p1");
  auto& p2 = Add<TclsNodeDiscrete>("p2");
  auto& t = Add<TclsTransTimed>("t1");
  auto& in = Join<TclsLinkNormal>(p1, t, 2);
  auto& out = Join<TclsLinkNormal>(t, p2, 3);
  p1.SetTokens(5);
  t.CollectArcs();
  in.CacheWeight();
  out.CacheWeight();
  // The arcs cached 2 and 3, and the live weights now drop to 1; the counts below (5 − 2 = 3 left,
  // 3 given) show that the firing used the cached values.
  in.Weight().SetValue_Reference(1);
  out.Weight().SetValue_Reference(1);

  t.FireInputs();
  EXPECT_EQ(p1.Tokens(), 3);
  EXPECT_EQ(p2.Tokens(), 0);  // the outputs come in the second half
  t.FireOutputs();
  EXPECT_EQ(p2.Tokens(), 3);

  // FireOutputs does not ask Open: it completes a firing already begun.
  t.Guard().SetValue_Reference(0);
  t.FireOutputs();
  EXPECT_EQ(p2.Tokens(), 6);
  // With the guard at 0, FireInputs finds the transition closed and leaves p1 at 3, while
  // FireOutputs above still added 3 more (3 + 3 = 6).
  t.FireInputs();
  EXPECT_EQ(p1.Tokens(), 3);
}

TEST_F(TransitionsTest, ARemovalBelowZeroLeavesThePlaceAsItIs) {
  // Each arc alone finds its 2 tokens; after the first has taken them the
  // second cannot, and SetTokens refuses the negative count.
  auto& p = Add<TclsNodeDiscrete>("p1");
  auto& t = Add<TclsTransTimed>("t1");
  Join<TclsLinkNormal>(p, t, 2);
  Join<TclsLinkNormal>(p, t, 2);
  p.SetTokens(2);
  t.CollectArcs();
  // Open checks each arc against the 2 tokens on its own rather than against their total of 4, so
  // it passes here.
  ASSERT_TRUE(t.Open());
  t.Fire();
  EXPECT_EQ(p.Tokens(), 0);
}

TEST_F(TransitionsTest, WeightsAreReadLiveAgainstTheCurrentMarking) {
  auto& p1 = Add<TclsNodeDiscrete>("p1");
  auto& p2 = Add<TclsNodeDiscrete>("p2");
  auto& t = Add<TclsTransInstant>("t1");
  auto& in = Join<TclsLinkNormal>(p1, t, 1);
  Join<TclsLinkNormal>(t, p2, 1).Weight().SetFormula("p1_TOKENS + 1");
  // Both spellings, P1_TOKENS and p1_TOKENS, refer to place p1; the input weight reads 3 at firing
  // time.
  in.Weight().SetFormula("P1_TOKENS");
  p1.SetTokens(3);
  t.CollectArcs();
  t.Fire();  // takes all 3, then gives p1's new count + 1
  EXPECT_EQ(p1.Tokens(), 0);
  EXPECT_EQ(p2.Tokens(), 1);
  EXPECT_FALSE(t.Open());  // weight 0 on a normal input arc

  // A reference that no longer resolves reaches the caller.
  p1.SetName("q1");
  EXPECT_THROW(t.Open(), std::exception);
}

TEST_F(TransitionsTest, ContinuousFlowMovesLevelForADurationWithinTheBounds) {
  auto& source = Add<TclsNodeContinuous>("b1");
  auto& target = Add<TclsNodeContinuous>("b2");
  auto& u = Add<TclsTransContinuous>("u1");
  // Expectance 2 sets the speed. FlowInputs(dt) lowers the source by dt × Expectance × the
  // continuous input arc's weight, and FlowOutputs raises the target the same way; the test arc on
  // the same source moves no level.
  auto& in = Join<TclsLinkContinuous>(source, u, 1.5);
  auto& out = Join<TclsLinkContinuous>(u, target, 1);
  auto& test = Join<TclsLinkTestContinuous>(source, u, 1);
  u.Expectance().SetFormula("2");
  source.SetLevel(5);
  source.SetBoundMin(3);
  target.SetBoundMax(10);
  target.SetLevel(9);
  u.CollectArcs();
  for (TclsLink* arc : std::vector<TclsLink*>{&in, &out, &test}) arc->CacheWeight();

  u.FlowInputs(0.5);  // 5 − 0.5 × 2 × 1.5
  EXPECT_DOUBLE_EQ(source.Level(), 3.5);
  u.FlowInputs(0.5);  // would fall to 2: stops at BoundMin
  EXPECT_EQ(source.Level(), 3);
  u.FlowOutputs(0.25);  // 9 + 0.25 × 1 × 2
  EXPECT_DOUBLE_EQ(target.Level(), 9.5);
  // 9.5 + 1 × 1 × 2 = 11.5 passes BoundMax 10, so the level stops at 10.
  u.FlowOutputs(1);
  EXPECT_EQ(target.Level(), 10);
}

TEST_F(TransitionsTest, ComparePriorityPutsInstantaneousFirstThenTheHigherPriority) {
  auto& instant = Add<TclsTransInstant>("t1");
  auto& timed3 = Add<TclsTransTimed>("t2");
  auto& timed2 = Add<TclsTransTimed>("t3");
  auto& continuous = Add<TclsTransContinuous>("u1");
  timed3.Priority().SetValue_Reference(3);
  timed2.Priority().SetValue_Reference(2);
  instant.Priority().SetValue_Reference(0);  // the kind wins over any value

  const auto greater = std::weak_ordering::greater;
  const auto less = std::weak_ordering::less;
  struct Row {
    const TclsTrans& one;
    const TclsTrans& other;
    std::weak_ordering expected;
  };
  // Each row reads as one.ComparePriority(other). Instantaneous ranks above timed in either order.
  // A continuous and a timed transition give less whichever is asked first. Two timed ones compare
  // their Priority values, 3 above 2.
  const Row rows[] = {
      {timed3, instant, less},     {instant, timed3, greater}, {continuous, timed2, less},
      {timed2, continuous, less},  {timed3, timed2, greater},  {timed2, timed3, less},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.one.Name() + " against " + row.other.Name());
    EXPECT_EQ(row.one.ComparePriority(row.other), row.expected);
  }
  timed2.Priority().SetValue_Reference(3.7);  // an integer formula: 3
  // Both now read 3, so the order is equivalent in both directions.
  EXPECT_EQ(timed3.ComparePriority(timed2), std::weak_ordering::equivalent);
  EXPECT_EQ(timed2.ComparePriority(timed3), std::weak_ordering::equivalent);
}

TEST_F(TransitionsTest, CollectArcsKeepsWhatTheFilterPassesAndResetsTheFireCount) {
  auto& p = Add<TclsNodeDiscrete>("p1");
  auto& t = Add<TclsTransTimed>("t1");
  auto& in = Join<TclsLinkNormal>(p, t, 1);
  auto& out = Join<TclsLinkNormal>(t, p, 1);
  in.SetGroup("a");
  p.SetTokens(1);
  // p1 is the source of in and the destination of out; CollectArcs sorts them into the input and
  // output lists by direction.
  t.CollectArcs();
  EXPECT_EQ(t.InputArcs(), std::vector<TclsLink*>{&in});
  EXPECT_EQ(t.OutputArcs(), std::vector<TclsLink*>{&out});
  t.Fire();
  EXPECT_EQ(t.FireCount(), 1);

  // The filter is applied to every joined arc. Only in carries group "a", so the output list ends
  // up empty, and the new collection starts the fire count again from 0.
  t.CollectArcs([](const TclsLink& arc) { return arc.Group() == "a"; });
  EXPECT_EQ(t.FireCount(), 0);
  EXPECT_EQ(t.InputArcs(), std::vector<TclsLink*>{&in});
  EXPECT_TRUE(t.OutputArcs().empty());

  // A freed arc leaves the lists at once.
  doc.FreeObject(in);
  EXPECT_TRUE(t.InputArcs().empty());
  // With no input arcs left, Open falls back to the guard alone, as in GuardDecidesAlone.
  EXPECT_TRUE(t.Open());
}

// --- sizes, angle, menu

TEST_F(TransitionsTest, SizesFollowTheTablePerKind) {
  struct Dim {
    double w, h;
  };
  // The rows are indexed by the size value, so the loop takes osVerySmall through osVeryLarge to
  // be the five values 0 to 4; timed and continuous transitions share the bar table.
  const Dim instant[] = {{10, 2}, {20, 2}, {30, 5}, {40, 7}, {50, 10}};
  const Dim bar[] = {{10, 5}, {20, 5}, {30, 10}, {40, 15}, {50, 20}};
  auto& i = Add<TclsTransInstant>("t1");
  auto& timed = Add<TclsTransTimed>("t2");
  auto& c = Add<TclsTransContinuous>("u1");
  for (int s = osVerySmall; s <= osVeryLarge; ++s) {
    for (TclsTrans* t : std::vector<TclsTrans*>{&i, &timed, &c}) t->SetSize(static_cast<TObjSize>(s));
    EXPECT_EQ(i.Width(), instant[s].w);
    EXPECT_EQ(i.Height(), instant[s].h);
    EXPECT_EQ(timed.Width(), bar[s].w);
    EXPECT_EQ(timed.Height(), bar[s].h);
    EXPECT_EQ(c.Width(), bar[s].w);
    EXPECT_EQ(c.Height(), bar[s].h);
  }
  // Only the continuous transition draws hollow.
  EXPECT_FALSE(i.Hollow());
  EXPECT_TRUE(c.Hollow());
}

TEST_F(TransitionsTest, NewTransitionsFromThePalette) {
  // Create builds objects as the palette does, by class name and optional position. Names count
  // per prefix, so the two t kinds take t1 and t2 while the continuous one starts at u1.
  auto& instant = Create<TclsTransInstant>("TclsTransInstant", 100, 50);
  auto& timed = Create<TclsTransTimed>("TclsTransTimed");
  auto& continuous = Create<TclsTransContinuous>("TclsTransContinuous");
  EXPECT_EQ(instant.Name(), "t1");
  EXPECT_EQ(timed.Name(), "t2");
  EXPECT_EQ(continuous.Name(), "u1");
  // The default size gives 30 × 5 for instantaneous and 30 × 10 for timed, the middle rows of the
  // size tables above.
  EXPECT_EQ(instant.Width(), 30);
  EXPECT_EQ(instant.Height(), 5);
  EXPECT_EQ(timed.Width(), 30);
  EXPECT_EQ(timed.Height(), 10);

  // Formulas: "RefV" with the kind's reference values and value kinds.
  struct Expect {
    const TKelFormula* formula;
    double reference;
    TFormulaKind kind;
  };
  const Expect formulas[] = {
      {&instant.Guard(), 1, fkBoolean},      {&instant.Priority(), 1, fkInteger},
      {&instant.WeightSpeed(), 100, fkReal}, {&timed.Rate(), 1, fkReal},
      {&timed.Delay(), 1, fkReal},           {&timed.Reward(), 1, fkReal},
      {&continuous.Expectance(), 1, fkReal}, {&continuous.Dispersion(), 1, fkReal},
  };
  for (const Expect& e : formulas) {
    EXPECT_EQ(e.formula->Formula(), "RefV");
    EXPECT_EQ(e.formula->Value_Reference(), e.reference);
    EXPECT_EQ(e.formula->ValueKind(), e.kind);
  }
  // RateFormula hands back a different formula per kind: WeightSpeed, Rate or Expectance.
  EXPECT_EQ(&instant.RateFormula(), &instant.WeightSpeed());
  EXPECT_EQ(&timed.RateFormula(), &timed.Rate());
  EXPECT_EQ(&continuous.RateFormula(), &continuous.Expectance());

  // Create also adds a name label, Textt1. Its left of 140 is the bar's left 100 plus its width 30
  // plus 10, and it sits at the bar's top.
  auto* label = dynamic_cast<TclsText*>(doc.FindObject("Textt1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "t1");
  EXPECT_EQ(label->Left(), 140);
  EXPECT_EQ(label->Top(), 50);
}

TEST_F(TransitionsTest, ContextMenuSetsSizesAndTurns) {
  auto& t = Add<TclsTransInstant>("t1");
  int inspectorUpdates = 0;
  // Counts each time the document reports a selection change.
  doc.onSelectionChanged = [&] { ++inspectorUpdates; };

  t.ContextMenuAction("Very Large");
  EXPECT_EQ(t.Size(), osVeryLarge);
  EXPECT_EQ(t.Width(), 50);
  t.ContextMenuAction("Small");
  EXPECT_EQ(t.Size(), osSmall);
  // Turn sets 90 from any angle other than 90, and 0 from 90: 0 → 90 → 0, then 45 → 90.
  t.ContextMenuAction("Turn");
  EXPECT_EQ(t.Angle(), 90);
  t.ContextMenuAction("Turn");
  EXPECT_EQ(t.Angle(), 0);
  t.SetAngle(45);
  t.ContextMenuAction("Turn");
  EXPECT_EQ(t.Angle(), 90);
  // One report per size or turn action; SetAngle(45) adds none.
  EXPECT_EQ(inspectorUpdates, 5);
  t.ContextMenuAction("Dublicate");  // the canvas's business
  EXPECT_EQ(inspectorUpdates, 5);
}

TEST_F(TransitionsTest, RightClickSelectsAndAsksForTheMenuBelowThePointer) {
  auto& t = Add<TclsTransTimed>("t1");
  Add<TclsTransTimed>("t2");
  doc.SelectOnly(doc.FindObject("t2"));
  double menuX = 0, menuY = 0;
  t.onContextMenu = [&](TclsTrans& which, double x, double y) {
    EXPECT_EQ(&which, &t);
    menuX = x;
    menuY = y;
  };
  // A left click asks for no menu.
  t.MouseDown({MouseButton::Left, {5, 5}, {}});
  EXPECT_EQ(menuX, 0);
  // The right click makes t the only selection in place of t2 and asks for the menu at the pointer
  // offset by 10 across and 120 down, so (200, 100) becomes (210, 220).
  t.MouseDown({MouseButton::Right, {200, 100}, {}});
  EXPECT_EQ(doc.Selection(), std::vector<TKelObject*>{&t});
  EXPECT_EQ(menuX, 210);
  EXPECT_EQ(menuY, 220);
}

TEST_F(TransitionsTest, FormulaChangesApplyTheSizeAgain) {
  auto& t = Add<TclsTransTimed>("t1");
  // Setting the formula resets the 99 × 99 bounds to the size table's 30 × 10.
  t.SetBounds(0, 0, 99, 99);
  t.Delay().SetFormula("2");
  EXPECT_EQ(t.Width(), 30);
  EXPECT_EQ(t.Height(), 10);
  t.SetBounds(0, 0, 99, 99);
  t.Delay().SetFormula("2+");  // refused: nothing changes
  EXPECT_EQ(t.Width(), 99);
  // The refused formula is reported once to the host.
  EXPECT_EQ(host.errors.size(), 1u);
}

TEST_F(TransitionsTest, HitRegionIsTheBarRotatedAboutItsCentre) {
  auto& t = Add<TclsTransTimed>("t1");
  // SetBounds takes left, top, width and height, while the region's box is left, top, right,
  // bottom, so 100, 50, 30, 10 covers x 100–130 and y 50–60.
  t.SetBounds(100, 50, 30, 10);
  t.Refresh();
  ASSERT_NE(t.GetRegion(), nullptr);
  EXPECT_EQ(t.GetRegion()->BoundingBox(), (graphics::RectF{100, 50, 130, 60}));
  EXPECT_TRUE(t.GetRegion()->Contains(101, 55));
  EXPECT_FALSE(t.GetRegion()->Contains(115, 42));

  t.SetAngle(90);  // refreshes the document
  // Turned about its centre (115, 55), the 30 × 10 bar becomes 10 wide and 30 tall, covering x
  // 110–120 and y 40–70.
  EXPECT_EQ(t.GetRegion()->BoundingBox(), (graphics::RectF{110, 40, 120, 70}));
  EXPECT_TRUE(t.GetRegion()->Contains(115, 42));
  EXPECT_FALSE(t.GetRegion()->Contains(101, 55));

  // Once a view at scale 2 exists, the region is reported in its coordinates, so every bound
  // doubles.
  CanvasView view{doc};
  view.SetScale(2);
  EXPECT_EQ(t.GetRegion()->BoundingBox(), (graphics::RectF{220, 80, 240, 140}));
}

// --- labels

TEST_F(TransitionsTest, ValueLabelIsLeftOfTheBarAndStaysWhenTheTransitionGoes) {
  auto& t = Create<TclsTransTimed>("TclsTransTimed", 100, 50);
  EXPECT_TRUE(t.ShowText());
  EXPECT_FALSE(t.ShowValue());

  // Turning on the value label adds Value_t1 with the text "Text" at the bar's top, 10 left of the
  // bar at x 90, and leaves t selected.
  t.SetShowValue(true);
  auto* value = dynamic_cast<TclsText*>(doc.FindObject("Value_t1"));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->Text(), "Text");
  EXPECT_EQ(value->Left(), 90);
  EXPECT_EQ(value->Top(), 50);
  EXPECT_TRUE(t.ShowValue());
  EXPECT_EQ(doc.Selection(), std::vector<TKelObject*>{&t});

  // Hiding the name label removes the Textt1 object, and showing it again creates a new one.
  t.SetShowText(false);
  EXPECT_EQ(doc.FindObject("Textt1"), nullptr);
  t.SetShowText(true);
  ASSERT_NE(doc.FindObject("Textt1"), nullptr);

  // The name label follows a move; the value label does not.
  t.MoveBy(10, 0);
  // The bar's new left 110 plus its width 30 plus 10 gives 150.
  EXPECT_EQ(doc.FindObject("Textt1")->Left(), 150);
  EXPECT_EQ(value->Left(), 90);

  // Deleting the transition takes its name label with it but not the value label.
  doc.SelectOnly(&t);
  doc.DeleteSelection();
  EXPECT_EQ(doc.FindObject("t1"), nullptr);
  EXPECT_EQ(doc.FindObject("Textt1"), nullptr);
  EXPECT_NE(doc.FindObject("Value_t1"), nullptr);
}

// --- variables

TEST_F(TransitionsTest, VariablesInIndexOrderPerKind) {
  auto& instant = Add<TclsTransInstant>("t1");
  auto& timed = Add<TclsTransTimed>("t2");
  auto& continuous = Add<TclsTransContinuous>("u1");
  instant.Priority().SetValue_Reference(4);
  timed.Delay().SetFormula("7.5");
  timed.Reward().SetValue_Reference(3);
  continuous.Dispersion().SetValue_Reference(0.25);

  struct Expect {
    const IVariableSource* source;
    std::vector<std::string> names;
    std::vector<double> values;
  };
  const Expect expectations[] = {
      {&instant, {"GUARD", "PRIORITY", "WEIGHT_SPEED"}, {1, 4, 100}},
      {&timed, {"DELAY", "GUARD", "PRIORITY", "RATE", "REWARD"}, {7.5, 1, 1, 1, 3}},
      {&continuous, {"DISPERSION", "EXPECTANCE", "GUARD", "PRIORITY"}, {0.25, 1, 1, 1}},
  };
  for (const Expect& e : expectations) {
    ASSERT_EQ(e.source->VariableCount(), static_cast<int>(e.names.size()));
    for (std::size_t i = 0; i < e.names.size(); ++i) {
      EXPECT_EQ(e.source->VariableName(static_cast<int>(i)), e.names[i]);
      EXPECT_EQ(e.source->VariableValue(e.names[i]), e.values[i]) << e.names[i];
    }
    // VariableValue matches only the upper-case names, so "guard" gives 0, like the unknown
    // "TOKENS".
    EXPECT_EQ(e.source->VariableValue("guard"), 0);
    EXPECT_EQ(e.source->VariableValue("TOKENS"), 0);
  }

  auto& reader = Add<TclsNodeDiscrete>("p1");
  // Formulas accept object and variable names in either case: 100 + 7.5 × 2 = 115.
  reader.Cost().SetFormula("T1_WEIGHT_SPEED + t2_delay * 2");
  EXPECT_EQ(reader.Cost().Value_Actual(), 115);
}

// --- published properties

TEST_F(TransitionsTest, PropertyTablesListTheInspectorsRowsInOrder) {
  struct Row {
    std::string name;
    PropertyKind kind;
    bool readOnly;
  };
  // Every kind shares these ten rows in this order, with Open the only read-only one; the with
  // lambda appends the kind's own formula rows after them.
  const std::vector<Row> common = {
      {"Name", PropertyKind::String, false},           {"Tag", PropertyKind::Integer, false},
      {"Group", PropertyKind::String, false},          {"Size", PropertyKind::Enumeration, false},
      {"Angle", PropertyKind::Float, false},           {"Priority", PropertyKind::Formula, false},
      {"Guard", PropertyKind::Formula, false},         {"ShowText", PropertyKind::Enumeration, false},
      {"ShowValue", PropertyKind::Enumeration, false}, {"Open", PropertyKind::Enumeration, true},
  };
  const auto with = [&](std::vector<std::string> formulas) {
    std::vector<Row> rows = common;
    for (auto& name : formulas) rows.push_back({name, PropertyKind::Formula, false});
    return rows;
  };
  const auto check = [](const TKelObject& object, const std::vector<Row>& rows) {
    const auto& all = object.Properties().All();
    // A failing ASSERT here returns from the lambda only, so a count mismatch skips that kind's
    // rows while the next check still runs.
    ASSERT_EQ(all.size(), rows.size()) << object.ClassName();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(all[i].name, rows[i].name) << object.ClassName();
      EXPECT_EQ(all[i].kind, rows[i].kind) << rows[i].name;
      EXPECT_EQ(all[i].ReadOnly(), rows[i].readOnly) << rows[i].name;
    }
  };
  check(Add<TclsTransInstant>(), with({"WeightSpeed"}));
  check(Add<TclsTransTimed>(), with({"Rate", "Delay", "Reward"}));
  check(Add<TclsTransContinuous>(), with({"Expectance", "Dispersion"}));
}

TEST_F(TransitionsTest, PropertySettersGoThroughTheRealSetters) {
  auto& t = Create<TclsTransTimed>("TclsTransTimed");
  auto& arc = Join<TclsLinkNormal>(Add<TclsNodeDiscrete>("p1"), t, 1);
  const PropertyTable& table = t.Properties();
  doc.SetUpdateLock(true);

  // Clearing sfDirty first shows that setting Size through the table marks the joined arc dirty;
  // the Angle row below checks the same.
  arc.ClearFlag(sfDirty);
  // osLarge gives 40 × 15 for a timed bar.
  table.Find("Size")->set(t, std::int64_t{osLarge});
  EXPECT_EQ(t.Width(), 40);
  EXPECT_EQ(t.Height(), 15);
  EXPECT_TRUE(arc.HasFlag(sfDirty));

  arc.ClearFlag(sfDirty);
  table.Find("Angle")->set(t, 90.0);
  EXPECT_EQ(t.Angle(), 90);
  EXPECT_TRUE(arc.HasFlag(sfDirty));

  table.Find("ShowText")->set(t, std::int64_t{0});
  EXPECT_FALSE(t.ShowText());
  table.Find("ShowValue")->set(t, std::int64_t{1});
  EXPECT_TRUE(t.ShowValue());

  t.CollectArcs();
  EXPECT_EQ(std::get<std::int64_t>(table.Find("Open")->get(t)), 0);  // p1 is empty
  // formula() hands back the transition's own formula object, the same address as Delay().
  EXPECT_EQ(&table.Find("Delay")->formula(t), &t.Delay());
  EXPECT_EQ(&table.Find("Guard")->formula(t), &t.Guard());
}

// --- file form

template <class T>
T& Load(TKelDesigner& doc, const xml::TvelXMLNode& node) {
  // Inserts a new object of T into doc, then reads its fields and its references from the node
  // while sfLoading is set, and clears the flag before returning.
  auto& object = static_cast<T&>(doc.Insert(std::make_unique<T>(doc)));
  object.SetFlag(sfLoading);
  object.LoadFromNode(node);
  object.LoadReferences(node);
  object.ClearFlag(sfLoading);
  return object;
}

TEST_F(TransitionsTest, EachKindWritesItsAttributesAndFormulasAndReadsThemBack) {
  auto& instant = Add<TclsTransInstant>("t1");
  auto& timed = Add<TclsTransTimed>("t2");
  auto& continuous = Add<TclsTransContinuous>("u1");
  instant.WeightSpeed().SetFormula("RefV/4");
  timed.Delay().SetFormula("3");
  timed.Reward().SetValue_Reference(2.5);
  continuous.Dispersion().SetFormula("RefV+1");
  continuous.Guard().SetValue_Reference(0);

  struct Kind {
    TclsTrans* transition;
    std::vector<std::string> children;
  };
  const Kind kinds[] = {
      {&instant, {"guard", "priority", "speed"}},
      {&timed, {"guard", "priority", "rate", "delay", "reward"}},
      {&continuous, {"guard", "priority", "expectance", "dispersion"}},
  };
  xml::TvelXMLTree tree;
  for (const Kind& kind : kinds) {
    // Every kind is saved at osLarge and 90 degrees, so the attribute values checked below are the
    // same for all three.
    kind.transition->SetSize(osLarge);
    kind.transition->SetAngle(90);
    xml::TvelXMLNode& node = tree.AddChild("object");
    kind.transition->SaveToNode(node);
    // All three kinds write the same attributes in this order, and the size goes out by its
    // enumerator name.
    EXPECT_EQ(AttributeNames(node),
              (std::vector<std::string>{"name", "left", "top", "width", "height", "group", "size", "angle"}));
    EXPECT_EQ(node.GetAttribute("size")->Value(), "osLarge");
    EXPECT_EQ(node.GetAttribute("angle")->Value(), "90");
    // The children come as guard and priority, then the kind's own formulas; WeightSpeed is
    // written as "speed".
    EXPECT_EQ(ChildNames(node), kind.children);
  }
  // The saved actual value of speed is RefV/4 with RefV 100, which gives 25.
  EXPECT_EQ(tree.GetChildren()[0]->GetChild("speed")->GetAttribute("Value_Actual")->Value(), "25");

  RecordingHost otherHost;
  TKelDesigner other(otherHost);
  auto& i2 = Load<TclsTransInstant>(other, *tree.GetChildren()[0]);
  auto& t2 = Load<TclsTransTimed>(other, *tree.GetChildren()[1]);
  auto& u2 = Load<TclsTransContinuous>(other, *tree.GetChildren()[2]);
  EXPECT_EQ(i2.Name(), "t1");
  EXPECT_EQ(i2.Size(), osLarge);
  // osLarge gives 40 × 7 for an instantaneous bar, against 40 × 15 for the timed one below.
  EXPECT_EQ(i2.Width(), 40);
  EXPECT_EQ(i2.Height(), 7);
  EXPECT_EQ(i2.Angle(), 90);
  EXPECT_EQ(i2.WeightSpeed().Formula(), "RefV/4");
  // The formula text is read back, and the reference value stays 100.
  EXPECT_EQ(i2.WeightSpeed().Value_Reference(), 100);
  EXPECT_EQ(t2.Delay().Formula(), "3");
  EXPECT_EQ(t2.Reward().Value_Reference(), 2.5);
  EXPECT_EQ(t2.Height(), 15);
  EXPECT_EQ(u2.Dispersion().Formula(), "RefV+1");
  EXPECT_EQ(u2.Guard().Value_Reference(), 0);
  EXPECT_EQ(u2.Guard().ValueKind(), fkBoolean);  // the kind is the class's, not the file's
  EXPECT_EQ(other.ObjectCount(), 3);             // no labels from a file
}

TEST_F(TransitionsTest, ReadingKeepsDefaultsForMissingPartsAndRefusesUnknownSizes) {
  xml::TvelXMLTree tree;
  xml::TvelXMLNode& bare = tree.AddChild("object");
  bare.AddAttribute("name", "t1");
  bare.AddAttribute("size", "osverysmall");
  RecordingHost otherHost;
  TKelDesigner other(otherHost);
  auto& t = Load<TclsTransTimed>(other, bare);
  // The size is matched without regard to case, so "osverysmall" reads as osVerySmall, which is 10
  // wide.
  EXPECT_EQ(t.Size(), osVerySmall);
  EXPECT_EQ(t.Width(), 10);
  EXPECT_EQ(t.Angle(), 0);
  // With no rate child in the node, Rate keeps its default "RefV" and its reference value of 1.
  EXPECT_EQ(t.Rate().Formula(), "RefV");
  EXPECT_EQ(t.Rate().Value_Reference(), 1);

  xml::TvelXMLNode& wrong = tree.AddChild("object");
  wrong.AddAttribute("name", "t2");
  wrong.AddAttribute("size", "big");
  // The try block lets the test check the exact message, and FAIL marks an unknown size that loads
  // without throwing.
  try {
    Load<TclsTransTimed>(other, wrong);
    FAIL() << "an unknown size was accepted";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Invalid property element: big");
  }

  xml::TvelXMLNode& sizeless = tree.AddChild("object");
  sizeless.AddAttribute("name", "t3");
  // A node with no size attribute throws EIncompleteElement rather than keeping a default size.
  EXPECT_THROW(Load<TclsTransTimed>(other, sizeless), EIncompleteElement);
}

}  // namespace
}  // namespace tessaly::model
