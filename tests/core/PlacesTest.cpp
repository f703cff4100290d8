/*
 * Tests for discrete and continuous places in a net document: creation defaults and naming, the
 * token and level setters and their rounding and bound rules, arc collection and the continuous
 * balance, the label object named "Text" plus the place's name, geometry and hit regions, formula
 * variables, the inspector's property table and the XML round trip. Create builds an object by
 * class name and leaves it selected with its label beside it; Add and Join insert named objects
 * and arcs directly. Arc lists must be collected before Balance is read. File reading goes through
 * the Load helper, which repeats the reader's two passes.
 */
#include <gtest/gtest.h>

#include <cmath>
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

// The fixture supplies the document `doc` and the Create, Add and Join helpers that every test
// here builds its net with.
class PlacesTest : public testing::NetFixture {};

// --- new places

TEST_F(PlacesTest, NewDiscretePlaceHasItsDefaultsAndALabelBesideIt) {
  auto& place = Create<TclsNodeDiscrete>("TclsNodeDiscrete", 100, 50);

  EXPECT_EQ(place.Name(), "p1");
  EXPECT_EQ(place.Width(), 30);
  EXPECT_EQ(place.Height(), 30);
  EXPECT_EQ(place.Tokens(), 0);
  EXPECT_EQ(place.Capacity(), 9999);
  // On a new place the formula "RefV" evaluates to 1, as a real.
  EXPECT_EQ(place.Cost().Formula(), "RefV");
  EXPECT_EQ(place.Cost().Value_Actual(), 1);
  EXPECT_EQ(place.Cost().ValueKind(), fkReal);
  // A finished creation leaves no pending flag on the place.
  EXPECT_FALSE(place.HasFlag(sfPending));

  auto* label = dynamic_cast<TclsText*>(doc.FindObject("Textp1"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text(), "p1");
  // 140 is the place's left 100 plus its width 30 plus a gap of 10.
  EXPECT_EQ(label->Left(), 140);
  EXPECT_EQ(label->Top(), 50);
  EXPECT_TRUE(place.ShowText());
  // Only the new place is selected, not its label.
  ASSERT_EQ(doc.Selection().size(), 1u);
  EXPECT_EQ(doc.Selection()[0], &place);
}

TEST_F(PlacesTest, NewPlacesAreNamedByKindAndTheFirstFreeNumber) {
  Add<TclsNodeDiscrete>("P1");  // names compare without regard to case
  Add<TclsNodeDiscrete>("p3");
  // Numbers 1 (taken as "P1") and 3 are used, so the first free numbers are 2 and then 4.
  EXPECT_EQ(Create<TclsNodeDiscrete>("TclsNodeDiscrete").Name(), "p2");
  EXPECT_EQ(Create<TclsNodeDiscrete>("TclsNodeDiscrete").Name(), "p4");

  // Continuous places take the prefix "b" and start with bounds 0 to 9999 and level 0.
  auto& continuous = Create<TclsNodeContinuous>("TclsNodeContinuous");
  EXPECT_EQ(continuous.Name(), "b1");
  EXPECT_EQ(continuous.Width(), 30);
  EXPECT_EQ(continuous.BoundMin(), 0);
  EXPECT_EQ(continuous.BoundMax(), 9999);
  EXPECT_EQ(continuous.Level(), 0);
  EXPECT_NE(doc.FindObject("Textb1"), nullptr);
}

TEST_F(PlacesTest, LabelStandsBesideThePlaceInModelUnitsWhateverTheView) {
  CanvasView view{doc};
  view.SetScale(2);
  view.SetScroll(40, 20);
  auto& place = Create<TclsNodeDiscrete>("TclsNodeDiscrete", 100, 50);

  EXPECT_EQ(place.Left(), 140);  // the click plus the scroll offsets
  EXPECT_EQ(place.Top(), 70);
  TKelObject* label = doc.FindObject("Textp1");
  ASSERT_NE(label, nullptr);
  // The gap stays 10 model units at scale 2; the label's place is not taken through the view.
  EXPECT_EQ(label->Left(), 140 + 30 + 10);
  EXPECT_EQ(label->Top(), 70);
}

// --- markings

TEST_F(PlacesTest, SetTokensRoundsHalvesToEvenAndRefusesNegativeValues) {
  struct Case {
    double start, value, expected;
  };
  // 2.5 gives 2 and 3.5 gives 4, so halves go to the even neighbour; 2.4 and 2.6 round normally.
  const Case cases[] = {
      {0, 2.5, 2}, {0, 3.5, 4},  {0, 0.5, 0}, {0, 1.5, 2}, {0, 2.4, 2},       {0, 2.6, 3},
      {3, -1, 3},  {3, -0.4, 3}, {3, 0, 0},   {3, NAN, 3}, {7, 99999, 99999},
  };
  auto& place = Add<TclsNodeDiscrete>("p1");
  // Each case first sets a known start, so a refused value shows as that start: 3 then -1, -0.4 or
  // NaN stays 3, while 3 then 0 is accepted.
  for (const Case& c : cases) {
    place.SetTokens(c.start);
    place.SetTokens(c.value);
    EXPECT_EQ(place.Tokens(), c.expected) << c.start << " then " << c.value;
  }
}

TEST_F(PlacesTest, SetTokensRefreshesTheDocumentOnlyWhenTheMarkingChanges) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  int repaints = 0;
  CanvasView view{doc};
  view.onRepaint = [&] { ++repaints; };

  place.SetTokens(2);
  EXPECT_EQ(repaints, 1);
  // Setting the same marking, or a refused negative one, leaves the marking unchanged, so neither
  // repaints.
  place.SetTokens(2);
  place.SetTokens(-1);
  EXPECT_EQ(repaints, 1);
}

TEST_F(PlacesTest, CapacityIsStoredWithoutCheckingTheTokens) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  place.SetTokens(8);
  // Lowering the capacity below the marking neither cuts the tokens nor refuses the value.
  place.SetCapacity(3);
  EXPECT_EQ(place.Capacity(), 3);
  EXPECT_EQ(place.Tokens(), 8);
}

TEST_F(PlacesTest, LevelIsCutAtTheUpperBoundOnlyAndAddLevelStopsAtTheBoundInItsDirection) {
  enum Op { kSetLevel, kAddLevel, kSetBoundMax, kSetBoundMin };
  struct Case {
    const char* what;
    double boundMin, boundMax, level;
    Op op;
    double value;
    double expectedLevel;
  };
  // Traces: 9 plus 3 stops at BoundMax 10; 1 minus 3 stops at BoundMin 0; -5 plus 1 gives -4 and
  // is not lifted to BoundMin; SetLevel(-5) is kept because only the upper bound cuts it.
  const Case cases[] = {
      {"bound lowered under the level", 0, 20, 12, kSetBoundMax, 10, 10},
      {"bound raised keeps the level", 0, 10, 10, kSetBoundMax, 20, 10},
      {"level above the bound", 0, 10, 0, kSetLevel, 12, 10},
      {"level below the lower bound is kept", 0, 10, 0, kSetLevel, -5, -5},
      {"lower bound raised over the level", 0, 10, 2, kSetBoundMin, 5, 2},
      {"rising stops at BoundMax", 0, 10, 9, kAddLevel, 3, 10},
      {"falling stops at BoundMin", 0, 10, 1, kAddLevel, -3, 0},
      {"rising from below BoundMin is not lifted", 0, 10, -5, kAddLevel, 1, -4},
      {"falling from above BoundMax is not cut", 0, 10, 1, kAddLevel, -0.5, 0.5},
      {"plain step", 1, 10, 4, kAddLevel, 2.5, 6.5},
  };
  for (const Case& c : cases) {
    TclsNodeContinuous place(doc);
    // The level is set after both bounds, so the start level is cut only by this case's own
    // bounds.
    place.SetBoundMax(c.boundMax);
    place.SetBoundMin(c.boundMin);
    place.SetLevel(c.level);
    switch (c.op) {
      case kSetLevel: place.SetLevel(c.value); break;
      case kAddLevel: place.AddLevel(c.value); break;
      case kSetBoundMax: place.SetBoundMax(c.value); break;
      case kSetBoundMin: place.SetBoundMin(c.value); break;
    }
    EXPECT_EQ(place.Level(), c.expectedLevel) << c.what;
  }
}

// --- balance

TEST_F(PlacesTest, BalanceCountsOnlyPlainContinuousArcsOfOpenContinuousTransitions) {
  auto& feeder = Add<TclsTransContinuous>("u1");
  auto& drain = Add<TclsTransContinuous>("u2");
  auto& timed = Add<TclsTransTimed>("t1");
  auto& place = Add<TclsNodeContinuous>("b1");
  place.SetLevel(5);
  feeder.Expectance().SetFormula("2");
  drain.Expectance().SetFormula("4");
  Join<TclsLinkContinuous>(feeder, place, 3);
  Join<TclsLinkFlow>(timed, place, 7);  // flow arcs are not continuous flow
  Join<TclsLinkContinuous>(place, drain, 0.5);
  // Balance reads the arc lists that CollectArcs builds, so the transitions and the place collect
  // theirs first.
  for (TclsTrans* t : std::vector<TclsTrans*>{&feeder, &drain, &timed}) t->CollectArcs();
  place.CollectArcs();

  // The feeder adds weight 3 times its expectance 2, and the drain takes 0.5 times 4: 6 − 2 = 4.
  EXPECT_DOUBLE_EQ(place.Balance(), 3 * 2 - 0.5 * 4);

  place.SetLevel(0);  // the drain is no longer open
  // With the level at 0 only the feeder counts: 3 × 2 = 6.
  EXPECT_DOUBLE_EQ(place.Balance(), 6);

  // A guard whose reference value is 0 closes the feeder, so no open transition is left and the
  // balance is 0.
  feeder.Guard().SetValue_Reference(0);
  EXPECT_EQ(place.Balance(), 0);
}

TEST_F(PlacesTest, CollectArcsSortsTheDocumentsArcsByDirection) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  auto& t1 = Add<TclsTransTimed>("t1");
  auto& t2 = Add<TclsTransTimed>("t2");
  auto& in = Join<TclsLinkNormal>(t1, place, 1);
  auto& out = Join<TclsLinkNormal>(place, t2, 1);
  auto& test = Join<TclsLinkTest>(place, t1, 1);
  // This arc touches neither list, since it does not end at the place.
  Join<TclsLinkNormal>(t2, Add<TclsNodeDiscrete>("p2"), 1);

  place.CollectArcs();
  EXPECT_EQ(place.InputArcs(), std::vector<TclsLink*>{&in});
  // A test arc leaving the place counts as an output, after the normal arc in the order the arcs
  // were joined.
  EXPECT_EQ(place.OutputArcs(), (std::vector<TclsLink*>{&out, &test}));

  // A freed arc leaves the lists at once, so Balance and the analyses never
  // see it.
  doc.FreeObject(out);
  EXPECT_EQ(place.OutputArcs(), std::vector<TclsLink*>{&test});
}

// --- labels and geometry

TEST_F(PlacesTest, ShowTextCreatesAndFreesTheLabelAndSelectsThePlace) {
  auto& place = Create<TclsNodeDiscrete>("TclsNodeDiscrete");
  Create<TclsNodeDiscrete>("TclsNodeDiscrete");  // selects p2

  // Hiding the label frees the Textp1 object and selects the place alone, replacing p2's
  // selection.
  place.SetShowText(false);
  EXPECT_EQ(doc.FindObject("Textp1"), nullptr);
  EXPECT_FALSE(place.ShowText());
  EXPECT_EQ(doc.Selection(), std::vector<TKelObject*>{&place});

  place.SetShowText(true);
  ASSERT_NE(doc.FindObject("Textp1"), nullptr);
  // The label comes back at the place's left plus its width plus 10.
  EXPECT_EQ(doc.FindObject("Textp1")->Left(), place.Left() + place.Width() + 10);

  // Renaming does not carry the label along.
  place.SetName("q1");
  // After the rename the place no longer finds a label under its own name, while the old Textp1
  // object is left in the document.
  EXPECT_FALSE(place.ShowText());
  EXPECT_NE(doc.FindObject("Textp1"), nullptr);
}

TEST_F(PlacesTest, AnotherObjectHoldingTheLabelsNameIsNotALabel) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  auto& frame = Add<TclsFrame>("Textp1");
  // An object of another class under the label's name does not count as the label.
  EXPECT_FALSE(place.ShowText());
  place.SetShowText(true);  // no label can take the name
  EXPECT_EQ(doc.FindObject("Textp1"), &frame);
  doc.FreeObject(place);
  // Freeing the place leaves the frame, because only a text object under that name is treated as
  // the label.
  EXPECT_EQ(doc.FindObject("Textp1"), &frame);
}

TEST_F(PlacesTest, DeletingAPlaceDeletesItsLabel) {
  auto& place = Create<TclsNodeDiscrete>("TclsNodeDiscrete");
  Create<TclsNodeDiscrete>("TclsNodeDiscrete");
  doc.SelectOnly(&place);
  doc.DeleteSelection();
  EXPECT_EQ(doc.FindObject("p1"), nullptr);
  EXPECT_EQ(doc.FindObject("Textp1"), nullptr);
  // Only the deleted place's label goes; p2's label stays.
  EXPECT_NE(doc.FindObject("Textp2"), nullptr);
}

TEST_F(PlacesTest, LabelFollowsMovesAndRestoresUnlessItIsSelectedItself) {
  auto& place = Create<TclsNodeDiscrete>("TclsNodeDiscrete", 100, 50);
  TKelObject& label = *doc.FindObject("Textp1");

  place.SavePosition();
  place.MoveBy(20, -10);
  EXPECT_EQ(place.Left(), 120);
  // The label moves by the same offset as the place: 140 + 20 = 160 and 50 − 10 = 40.
  EXPECT_EQ(label.Left(), 160);
  EXPECT_EQ(label.Top(), 40);
  place.RestorePosition();
  EXPECT_EQ(place.Left(), 100);
  EXPECT_EQ(label.Left(), 140);
  EXPECT_EQ(label.Top(), 50);

  // Both selected: the canvas moves the label itself.
  doc.SelectOnly(&place);
  doc.AddToSelection(label);
  place.SavePosition();
  place.MoveBy(20, 0);
  // With the label selected too, moving the place leaves the label at 140.
  EXPECT_EQ(label.Left(), 140);
  label.MoveBy(5, 0);
  place.RestorePosition();
  // RestorePosition on the place does not undo the label's own move of 5, so it stays at 145.
  EXPECT_EQ(label.Left(), 145);
}

TEST_F(PlacesTest, GeometryChangesMarkTheJoinedArcsDirty) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  auto& t1 = Add<TclsTransTimed>("t1");
  auto& joined = Join<TclsLinkNormal>(place, t1, 1);
  auto& other = Join<TclsLinkNormal>(t1, Add<TclsNodeDiscrete>("p2"), 1);
  doc.SetUpdateLock(true);  // keep the arcs from refreshing themselves clean

  // Each change starts from both arcs clean and must dirty only the arc joined to the place.
  const auto check = [&](const char* what, auto&& change) {
    joined.ClearFlag(sfDirty);
    other.ClearFlag(sfDirty);
    change();
    EXPECT_TRUE(joined.HasFlag(sfDirty)) << what;
    EXPECT_FALSE(other.HasFlag(sfDirty)) << what;
  };
  check("MoveBy", [&] { place.MoveBy(5, 5); });
  check("SetBounds", [&] { place.SetBounds(0, 0, 30, 30); });
  // A new size changes the diameter, which moves the joined arc's end.
  check("SetSize", [&] { place.SetSize(osLarge); });
  check("Refresh", [&] { place.Refresh(); });
}

TEST_F(PlacesTest, SizesGiveTheDiameter) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  const double diameters[] = {10, 20, 30, 40, 50};
  // Indexing diameters by the enum value needs osVerySmall to be 0; each size step adds 10 units.
  for (int s = osVerySmall; s <= osVeryLarge; ++s) {
    place.SetSize(static_cast<TObjSize>(s));
    EXPECT_EQ(place.Width(), diameters[s]);
    EXPECT_EQ(place.Height(), diameters[s]);
  }
}

TEST_F(PlacesTest, HitRegionIsTheEllipseInTheRoundedPixelRectangle) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  // A left of 100.3 lies off the pixel grid at scale 2, so the rounding of the region shows.
  place.SetBounds(100.3, 50, 30, 30);
  CanvasView view{doc};
  view.SetScale(2);
  view.SetScroll(10, 0);  // refreshes every object
  ASSERT_NE(place.GetRegion(), nullptr);

  // x = 100.3 × 2 − 10 = 190.6 → 191; right 250.6 → 251.
  EXPECT_EQ(place.GetRegion()->BoundingBox(), (graphics::RectF{191, 100, 251, 160}));
  EXPECT_TRUE(place.GetRegion()->Contains(221, 130));
  // (191, 130) is the circle's leftmost point on its middle row, so it counts as inside.
  EXPECT_TRUE(place.GetRegion()->Contains(191, 130));
  EXPECT_FALSE(place.GetRegion()->Contains(193, 102));  // outside the circle, inside the box
  // ObjectAt takes the same pixel coordinates as the region and finds the place there.
  EXPECT_EQ(doc.ObjectAt(221, 130), &place);
}

// --- variables

TEST_F(PlacesTest, VariablesInIndexOrderAndByExactName) {
  auto& discrete = Add<TclsNodeDiscrete>("p1");
  discrete.SetTokens(4);
  discrete.Cost().SetValue_Reference(2.5);
  ASSERT_EQ(discrete.VariableCount(), 2);
  EXPECT_EQ(discrete.VariableName(0), "TOKENS");
  EXPECT_EQ(discrete.VariableName(1), "COST");
  // Lookups take the exact upper-case name: "tokens" and an unknown name both give 0.
  EXPECT_EQ(discrete.VariableValue("TOKENS"), 4);
  EXPECT_EQ(discrete.VariableValue("COST"), 2.5);
  EXPECT_EQ(discrete.VariableValue("tokens"), 0);
  EXPECT_EQ(discrete.VariableValue("LEVEL"), 0);

  auto& continuous = Add<TclsNodeContinuous>("b1");
  continuous.SetBoundMin(1);
  continuous.SetBoundMax(8);
  continuous.SetLevel(3.5);
  const std::vector<std::string> names = {"LEVEL", "BOUNDMIN", "BOUNDMAX", "COST"};
  // The continuous place's cost keeps its default value 1.
  const std::vector<double> values = {3.5, 1, 8, 1};
  ASSERT_EQ(continuous.VariableCount(), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(continuous.VariableName(i), names[i]);
    EXPECT_EQ(continuous.VariableValue(names[i]), values[i]) << names[i];
  }
  EXPECT_EQ(continuous.VariableValue("TOKENS"), 0);

  // What formulas read through the document.
  auto& reader = Add<TclsNodeDiscrete>("p2");
  reader.Cost().SetFormula("p1_tokens * 10 + B1_BOUNDMAX");
  // Read through the document, names match in any case: 4 × 10 + 8 = 48.
  EXPECT_EQ(reader.Cost().Value_Actual(), 48);
}

// --- published properties

TEST_F(PlacesTest, PropertyTablesListTheInspectorsRowsInOrder) {
  struct Row {
    std::string name;
    PropertyKind kind;
    bool readOnly;
  };
  const std::vector<Row> common = {
      {"Name", PropertyKind::String, false},  {"Tag", PropertyKind::Integer, false},
      {"Group", PropertyKind::String, false}, {"Size", PropertyKind::Enumeration, false},
      {"Cost", PropertyKind::Formula, false}, {"ShowText", PropertyKind::Enumeration, false}};
  // Both kinds share the first six rows; each adds its own, and only Balance is read-only.
  std::vector<Row> discrete = common, continuous = common;
  discrete.push_back({"Tokens", PropertyKind::Float, false});
  discrete.push_back({"Capacity", PropertyKind::Integer, false});
  continuous.push_back({"BoundMin", PropertyKind::Float, false});
  continuous.push_back({"BoundMax", PropertyKind::Float, false});
  continuous.push_back({"Level", PropertyKind::Float, false});
  continuous.push_back({"Balance", PropertyKind::Float, true});

  const auto check = [](const TKelObject& object, const std::vector<Row>& rows) {
    const auto& all = object.Properties().All();
    ASSERT_EQ(all.size(), rows.size()) << object.ClassName();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(all[i].name, rows[i].name);
      EXPECT_EQ(all[i].kind, rows[i].kind) << rows[i].name;
      EXPECT_EQ(all[i].ReadOnly(), rows[i].readOnly) << rows[i].name;
    }
  };
  check(Add<TclsNodeDiscrete>(), discrete);
  check(Add<TclsNodeContinuous>(), continuous);
  // The size names are listed in enum order, so a row's index is the stored value.
  EXPECT_EQ(Add<TclsNodeDiscrete>().Properties().Find("Size")->enumNames,
            (std::vector<std::string>{"osVerySmall", "osSmall", "osNormal", "osLarge", "osVeryLarge"}));
}

TEST_F(PlacesTest, PropertySettersGoThroughTheRealSetters) {
  auto& place = Create<TclsNodeDiscrete>("TclsNodeDiscrete");
  const PropertyTable& table = place.Properties();

  table.Find("Tokens")->set(place, 2.5);
  // The property goes through SetTokens, so 2.5 rounds to the even 2 and -3 is refused.
  EXPECT_EQ(place.Tokens(), 2);
  table.Find("Tokens")->set(place, -3.0);
  EXPECT_EQ(place.Tokens(), 2);
  EXPECT_EQ(std::get<double>(table.Find("Tokens")->get(place)), 2);

  table.Find("Size")->set(place, std::int64_t{osVeryLarge});
  EXPECT_EQ(place.Width(), 50);
  // A value outside the enumeration leaves the size unchanged.
  table.Find("Size")->set(place, std::int64_t{7});  // not a size
  EXPECT_EQ(place.Size(), osVeryLarge);

  table.Find("ShowText")->set(place, std::int64_t{0});
  EXPECT_EQ(doc.FindObject("Textp1"), nullptr);
  EXPECT_EQ(std::get<std::int64_t>(table.Find("ShowText")->get(place)), 0);

  table.Find("Capacity")->set(place, std::int64_t{5});
  EXPECT_EQ(place.Capacity(), 5);
  // The Cost row hands back the place's own formula object, not a copy.
  EXPECT_EQ(&table.Find("Cost")->formula(place), &place.Cost());

  auto& continuous = Add<TclsNodeContinuous>("b1");
  continuous.SetLevel(12);
  // The bound setter cuts the level from 12 to 10, and the Level row is cut at the same bound.
  continuous.Properties().Find("BoundMax")->set(continuous, 10.0);
  EXPECT_EQ(continuous.Level(), 10);
  continuous.Properties().Find("Level")->set(continuous, 11.0);
  EXPECT_EQ(continuous.Level(), 10);
}

// --- file form

// Reads an element the way the net file reader does: loading flag, first
// pass, second pass.
template <class T>
T& Load(TKelDesigner& doc, const xml::TvelXMLNode& node) {
  // Insert takes ownership and returns the object as stored in the document.
  auto& object = static_cast<T&>(doc.Insert(std::make_unique<T>(doc)));
  // The loading flag stays set through both passes and is cleared only afterwards.
  object.SetFlag(sfLoading);
  object.LoadFromNode(node);
  // The second pass reads references after every attribute is in place.
  object.LoadReferences(node);
  object.ClearFlag(sfLoading);
  return object;
}

TEST_F(PlacesTest, DiscretePlaceWritesItsAttributesInFileOrderAndReadsThemBack) {
  auto& place = Add<TclsNodeDiscrete>("p1");
  place.SetBounds(100, 60, 30, 30);
  place.SetGroup("g");
  place.SetSize(osLarge);
  place.SetCapacity(12);
  place.SetTokens(7);
  place.Cost().SetFormula("RefV*2");
  place.Cost().SetValue_Reference(1.5);

  xml::TvelXMLTree tree;
  xml::TvelXMLNode& node = tree.AddChild("object");
  place.SaveToNode(node);
  // The list fixes the written order, including a second "name" after the group.
  EXPECT_EQ(AttributeNames(node), (std::vector<std::string>{"name", "left", "top", "width", "height", "group",
                                                            "name", "size", "capacity", "markers"}));
  EXPECT_EQ(Attribute(node, "size"), "osLarge");
  EXPECT_EQ(Attribute(node, "capacity"), "12");
  EXPECT_EQ(Attribute(node, "markers"), "7");
  ASSERT_EQ(node.GetChildren().size(), 1u);
  const xml::TvelXMLNode& cost = *node.GetChildren()[0];
  EXPECT_EQ(cost.Name(), "cost");
  EXPECT_EQ(Attribute(cost, "formula"), "RefV*2");
  EXPECT_EQ(Attribute(cost, "Value_Reference"), "1.5");
  // The actual value is the formula "RefV*2" read with the reference value 1.5: 3.
  EXPECT_EQ(Attribute(cost, "Value_Actual"), "3");

  RecordingHost otherHost;
  TKelDesigner other(otherHost);
  auto& copy = Load<TclsNodeDiscrete>(other, node);
  EXPECT_EQ(copy.Name(), "p1");
  EXPECT_EQ(copy.Group(), "g");
  EXPECT_EQ(copy.Left(), 100);
  EXPECT_EQ(copy.Size(), osLarge);
  // The size osLarge gives the width 40 on load, whatever width the file held.
  EXPECT_EQ(copy.Width(), 40);
  EXPECT_EQ(copy.Capacity(), 12);
  EXPECT_EQ(copy.Tokens(), 7);
  EXPECT_EQ(copy.Cost().Formula(), "RefV*2");
  EXPECT_EQ(copy.Cost().Value_Reference(), 1.5);
  EXPECT_EQ(copy.Cost().Value_Actual(), 3);
  EXPECT_EQ(other.ObjectCount(), 1);  // no label from a file
}

TEST_F(PlacesTest, ContinuousPlaceWritesItsBoundsAndLevelAndReadsThemBack) {
  auto& place = Add<TclsNodeContinuous>("b1");
  place.SetBoundMax(20.5);
  place.SetBoundMin(0.25);
  place.SetLevel(7.125);

  xml::TvelXMLTree tree;
  xml::TvelXMLNode& node = tree.AddChild("object");
  place.SaveToNode(node);
  EXPECT_EQ(AttributeNames(node),
            (std::vector<std::string>{"name", "left", "top", "width", "height", "group", "name", "size",
                                      "boundmin", "boundmax", "level"}));
  EXPECT_EQ(Attribute(node, "boundmax"), "20.5");
  // The cost element is written even when the formula is the default.
  ASSERT_NE(node.GetChild("cost"), nullptr);

  RecordingHost otherHost;
  TKelDesigner other(otherHost);
  auto& copy = Load<TclsNodeContinuous>(other, node);
  EXPECT_EQ(copy.BoundMin(), 0.25);
  EXPECT_EQ(copy.BoundMax(), 20.5);
  EXPECT_EQ(copy.Level(), 7.125);
  // A continuous place loads with the size osNormal.
  EXPECT_EQ(copy.Size(), osNormal);
}

TEST_F(PlacesTest, ReadingRefusesAnUnknownSizeAndRequiresSizeAndMarkers) {
  const auto element = [](xml::TvelXMLTree& tree,
                          std::vector<std::pair<std::string, std::string>> attributes) {
    xml::TvelXMLNode& node = tree.AddChild("object");
    node.AddAttribute("name", "p1");
    for (auto& [name, value] : attributes) node.AddAttribute(name, value);
    return &node;
  };
  // Every element goes into one tree, but each read uses a fresh document so that earlier inserts
  // do not interfere.
  xml::TvelXMLTree tree;
  {
    RecordingHost h;
    TKelDesigner d(h);
    try {
      Load<TclsNodeDiscrete>(d, *element(tree, {{"size", "osHuge"}, {"markers", "1"}}));
      FAIL() << "an unknown size was accepted";
    } catch (const std::runtime_error& error) {
      // An unknown size is a plain runtime error carrying the value, not an incomplete element.
      EXPECT_STREQ(error.what(), "Invalid property element: osHuge");
      EXPECT_EQ(dynamic_cast<const EIncompleteElement*>(&error), nullptr);
    }
  }
  {
    RecordingHost h;
    TKelDesigner d(h);
    // Leaving out the size makes the element incomplete.
    EXPECT_THROW(Load<TclsNodeDiscrete>(d, *element(tree, {{"markers", "1"}})), EIncompleteElement);
  }
  {
    RecordingHost h;
    TKelDesigner d(h);
    // Leaving out the markers makes the element incomplete too.
    EXPECT_THROW(Load<TclsNodeDiscrete>(d, *element(tree, {{"size", "osNormal"}})), EIncompleteElement);
  }
  {
    // Sizes compare without regard to case; capacity and cost are optional.
    RecordingHost h;
    TKelDesigner d(h);
    auto& place = Load<TclsNodeDiscrete>(d, *element(tree, {{"size", "OSSMALL"}, {"markers", "3"}}));
    EXPECT_EQ(place.Size(), osSmall);
    EXPECT_EQ(place.Tokens(), 3);
    // When the file has no capacity or cost, the place keeps its defaults: 9999 and "RefV".
    EXPECT_EQ(place.Capacity(), 9999);
    EXPECT_EQ(place.Cost().Formula(), "RefV");
  }
}

}  // namespace
}  // namespace tessaly::model
