/*
 * Drives the property inspector the way a user would, against a small net of two places and a
 * timed transition built on the fixture's doc. The test checks which rows a selection lists and
 * how formula, font and style rows expand into sub-rows. It also follows typed text into the
 * objects through Enter, Escape, a change of selection or a picker. The inspector watches doc's
 * selection and refreshes, so most tests select first and then read rows back by name. Errors the
 * inspector reports land in host.errors, and doc.Modified() shows whether an edit reached the net.
 */
#include "model/PropertyInspectorSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Annotations.h"
#include "model/ModelErrors.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"

namespace tessaly::model {
namespace {

class InspectorTest : public testing::NetFixture {
 protected:
  // The base SetUp runs first, so doc and host are ready before the net is added.
  void SetUp() override {
    NetFixture::SetUp();
    p1 = &Add<TclsNodeDiscrete>("p1");
    p2 = &Add<TclsNodeDiscrete>("p2");
    t1 = &Add<TclsTransTimed>("t1");
    // Made visible because a hidden inspector lists no rows.
    inspector.SetVisible(true);
  }

  // Gives the names of all rows in display order, sub-rows included.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < inspector.RowCount(); ++i) names.push_back(inspector.Row(i).name);
    return names;
  }
  // Returns the first row with the name. An expanded font adds a second "Name" row, which this
  // cannot reach. When no row matches, the failure is recorded and -1 returned.
  int RowNamed(const std::string& name) const {
    for (int i = 0; i < inspector.RowCount(); ++i) {
      if (inspector.Row(i).name == name) return i;
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }
  // Focuses the row and types the text into its editor.
  void TypeInto(const std::string& row, const std::string& text) {
    // Focusing the row loads its value into the editor, which Type then changes.
    inspector.FocusRow(RowNamed(row));
    inspector.Type(text);
  }

  TclsNodeDiscrete* p1 = nullptr;
  TclsNodeDiscrete* p2 = nullptr;
  TclsTransTimed* t1 = nullptr;
  // Built on doc, which the fixture base creates before any member of this class.
  PropertyInspectorSession inspector{doc};
};

TEST_F(InspectorTest, RowsFollowTheClassOrderWithoutTag) {
  auto& arc = Join<TclsLinkNormal>(*p1, *t1, 1);
  arc.SetName("L1");
  auto& text = Add<TclsText>("Text1");
  // The rows each kind of object lists, in the order its class gives them.
  const std::pair<TKelObject*, std::vector<std::string>> cases[] = {
      {p1, {"Name", "Group", "Size", "Cost", "ShowText", "Tokens", "Capacity"}},
      {t1,
       {"Name", "Group", "Size", "Angle", "Priority", "Guard", "ShowText", "ShowValue", "Open", "Rate",
        "Delay", "Reward"}},
      {&arc, {"Name", "Group", "Weight"}},
      {&text, {"Name", "Group", "Text", "Font"}},
  };
  for (const auto& [object, names] : cases) {
    doc.SelectOnly(object);
    EXPECT_EQ(RowNames(), names) << object->Name();
    EXPECT_EQ(inspector.InspectedName(), object->Name());
    // A fresh single selection puts the focus on the Name row.
    EXPECT_EQ(inspector.Row(inspector.FocusedRow()).name, "Name");
  }
}

// A token added on the canvas (the token tool) shows in the rows at the
// next refresh, without the selection changing.
TEST_F(InspectorTest, RowsFollowChangesMadeElsewhere) {
  doc.SelectOnly(p1);
  p1->SetTokens(6);
  // The test calls Refresh before reading the rows.
  doc.Refresh();
  EXPECT_EQ(inspector.Row(RowNamed("Tokens")).value, "6");
}

// Showing a place's name creates its label, which takes the selection away
// as any new object does (and the place then selects itself alone); the
// objects being edited stay selected and the row keeps the focus.
TEST_F(InspectorTest, AnEditThatCreatesAnObjectKeepsTheSelectionAndTheRow) {
  const std::vector<std::vector<TKelObject*>> selections = {{p1}, {p1, p2}};
  for (const auto& selection : selections) {
    // After AddToSelection the tests call SelectionChanged, so the inspector sees the whole
    // selection.
    doc.SelectOnly(selection.front());
    for (TKelObject* object : selection) doc.AddToSelection(*object);
    doc.SelectionChanged();
    TypeInto("ShowText", "True");
    inspector.Press(InspectorKey::Enter);
    // The label takes the place's name with "Text" in front.
    EXPECT_NE(doc.FindObject("Textp1"), nullptr);
    EXPECT_EQ(doc.Selection(), selection);
    EXPECT_EQ(inspector.Row(inspector.FocusedRow()).name, "ShowText");
    EXPECT_EQ(inspector.Row(RowNamed("ShowText")).value, "True");
    // Hiding the name again must also leave the selection as it was.
    TypeInto("ShowText", "False");
    inspector.Press(InspectorKey::Enter);
    EXPECT_EQ(doc.Selection(), selection);
  }
}

TEST_F(InspectorTest, ListsSortedNamesAndShowsNoNameForSeveralObjects) {
  Add<TclsNodeDiscrete>("a7");
  doc.SelectOnly(p1);
  // Names are sorted, so a7 comes before p1.
  EXPECT_EQ(inspector.ObjectNames(), (std::vector<std::string>{"a7", "p1", "p2", "t1"}));
  doc.AddToSelection(*p2);
  doc.SelectionChanged();
  // With several objects the inspector shows no name, and the Name row is left out.
  EXPECT_EQ(inspector.InspectedName(), "");
  EXPECT_EQ(RowNames(),
            (std::vector<std::string>{"Group", "Size", "Cost", "ShowText", "Tokens", "Capacity"}));
  // An empty selection leaves no rows and no focused row, marked by -1.
  doc.ClearSelection();
  EXPECT_EQ(inspector.RowCount(), 0);
  EXPECT_EQ(inspector.FocusedRow(), -1);
}

TEST_F(InspectorTest, FormulaRowExpandsIntoItsFieldsAndCollapses) {
  // RefV*2 with a reference value of 1.5 gives an actual value of 3, which the third sub-row
  // shows.
  p1->Cost().SetFormula("RefV*2");
  p1->Cost().SetValue_Reference(1.5);
  doc.SelectOnly(p1);
  const int cost = RowNamed("Cost");
  // A formula row shows its class name in place of a value.
  EXPECT_EQ(inspector.Row(cost).value, "TKelFormula");
  EXPECT_EQ(inspector.Row(cost).button, RowButton::Ellipsis);
  EXPECT_TRUE(inspector.Row(cost).expandable);
  const int rowsBefore = inspector.RowCount();

  inspector.DoubleClick(cost);
  ASSERT_EQ(inspector.RowCount(), rowsBefore + 3);
  const std::pair<std::string, std::string> fields[] = {
      {"Formula", "RefV*2"}, {"Value_Reference", "1.5"}, {"Value_Actual", "3"}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(inspector.Row(cost + 1 + i).name, fields[i].first);
    EXPECT_EQ(inspector.Row(cost + 1 + i).value, fields[i].second);
    EXPECT_EQ(inspector.Row(cost + 1 + i).level, 1);
  }
  // Value_Actual, the third sub-row, is computed and cannot be edited.
  EXPECT_TRUE(inspector.Row(cost + 3).readOnly);
  // The next top-level row follows the sub-rows.
  EXPECT_EQ(inspector.Row(cost + 4).name, "ShowText");

  // The keypad's plus and minus do what a double click does.
  inspector.FocusRow(cost);
  inspector.Press(InspectorKey::KeypadMinus);
  EXPECT_EQ(inspector.RowCount(), rowsBefore);
  inspector.Press(InspectorKey::KeypadPlus);
  EXPECT_EQ(inspector.RowCount(), rowsBefore + 3);
  // Rows without sub-properties do nothing.
  inspector.DoubleClick(RowNamed("Tokens"));
  EXPECT_EQ(inspector.RowCount(), rowsBefore + 3);
}

TEST_F(InspectorTest, FontExpandsIntoFieldsAndItsStyleIntoFlags) {
  auto& text = Add<TclsText>("Text1");
  doc.SelectOnly(&text);
  inspector.DoubleClick(RowNamed("Font"));
  // Style is one of Font's sub-rows, so Font must be expanded first.
  inspector.DoubleClick(RowNamed("Style"));
  EXPECT_EQ(RowNames(),
            (std::vector<std::string>{"Name", "Group", "Text", "Font", "Name", "Size", "Color", "Style",
                                      "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}));
  inspector.FocusRow(RowNamed("fsItalic"));
  // Setting one flag on an empty style gives a style of fsItalic alone, which Style shows in
  // brackets.
  inspector.Choose("True");
  EXPECT_EQ(text.Font().style, graphics::fsItalic);
  EXPECT_EQ(inspector.Row(RowNamed("Style")).value, "[fsItalic]");
}

// Each edit goes through the object's setter and marks the net as changed.
TEST_F(InspectorTest, EnterWritesTheTypedValue) {
  struct Case {
    std::string row;
    std::string typed;
    std::function<bool()> took;
  };
  // Size is typed as "oslarge" in lower case and is still taken as osLarge.
  const Case cases[] = {
      {"Tokens", "3", [this] { return p1->Tokens() == 3; }},
      {"Capacity", "7", [this] { return p1->Capacity() == 7; }},
      {"Size", "oslarge", [this] { return p1->Size() == osLarge; }},
      {"ShowText", "True", [this] { return p1->ShowText(); }},
      {"Group", "g2", [this] { return p1->Group() == "g2"; }},
      {"Name", "q1", [this] { return doc.FindObject("q1") == p1; }},
  };
  for (const Case& c : cases) {
    doc.SelectOnly(p1);
    // Cleared before each case, so every case proves its own edit marks the net as changed.
    doc.SetModified(false);
    TypeInto(c.row, c.typed);
    inspector.Press(InspectorKey::Enter);
    EXPECT_TRUE(c.took()) << c.row;
    EXPECT_TRUE(doc.Modified()) << c.row;
    // After Enter the editor no longer counts as modified.
    EXPECT_FALSE(inspector.EditModified()) << c.row;
    // A place that gets its label loses the selection to it.
    if (inspector.FocusedRow() >= 0) {
      EXPECT_EQ(inspector.EditText(), inspector.Row(inspector.FocusedRow()).value) << c.row;
    }
  }
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(InspectorTest, FormulaTextIsSetThroughItsSubRow) {
  doc.SelectOnly(p1);
  inspector.DoubleClick(RowNamed("Cost"));
  // With "4+RefV" and a reference value of 1 the actual value is 5; setting the reference to 2
  // gives 6.
  TypeInto("Formula", "4+RefV");
  inspector.Press(InspectorKey::Enter);
  EXPECT_EQ(p1->Cost().Formula(), "4+RefV");
  EXPECT_EQ(inspector.Row(RowNamed("Value_Actual")).value, "5");
  TypeInto("Value_Reference", "2");
  inspector.Press(InspectorKey::Enter);
  EXPECT_EQ(p1->Cost().Value_Reference(), 2);
  EXPECT_EQ(inspector.Row(RowNamed("Value_Actual")).value, "6");
}

// A refused value is reported once, changes nothing, and the editor shows the
// value the object kept.
TEST_F(InspectorTest, RefusedValueChangesNothing) {
  struct Case {
    std::string row;
    std::string typed;
    std::string message;  // empty: the formula's own text, not checked here
  };
  // "P2" is refused because p2 already exists, though the case differs.
  const Case cases[] = {
      {"Name", "P2", DuplicateNameMessage("P2")},
      {"Name", "p 1", InvalidNameMessage("p 1")},
      {"Tokens", "abc", "'abc' is not a valid floating point value"},
      {"Capacity", "1.5", "'1.5' is not a valid integer value"},
      {"Size", "huge", "Invalid property value"},
      {"Formula", "1+", ""},
  };
  for (const Case& c : cases) {
    doc.SelectOnly(p1);
    // Cost is expanded so the Formula row exists, and the snapshot below takes in its sub-rows.
    inspector.DoubleClick(RowNamed("Cost"));
    const std::vector<std::string> before = [this] {
      std::vector<std::string> values;
      for (int i = 0; i < inspector.RowCount(); ++i) values.push_back(inspector.Row(i).value);
      return values;
    }();
    doc.SetModified(false);
    // Cleared so the count below covers this edit alone.
    host.errors.clear();
    TypeInto(c.row, c.typed);
    inspector.Press(InspectorKey::Enter);
    // ASSERT stops the loop if an edit reported nothing or more than once.
    ASSERT_EQ(host.errors.size(), 1u) << c.row << " " << c.typed;
    if (!c.message.empty()) {
      EXPECT_EQ(host.errors.front(), c.message);
    }
    for (int i = 0; i < inspector.RowCount(); ++i)
      EXPECT_EQ(inspector.Row(i).value, before[static_cast<std::size_t>(i)]) << c.typed;
    // The editor goes back to the value the object kept.
    EXPECT_EQ(inspector.EditText(), inspector.Row(RowNamed(c.row)).value);
    EXPECT_FALSE(inspector.EditModified());
    EXPECT_FALSE(doc.Modified()) << c.typed;
  }
  EXPECT_EQ(p1->Name(), "p1");
  EXPECT_EQ(p1->Tokens(), 0);
  // Cost still holds "RefV", the formula it had before the refused "1+".
  EXPECT_EQ(p1->Cost().Formula(), "RefV");
}

TEST_F(InspectorTest, EscapeShowsTheCurrentValueAgain) {
  doc.SelectOnly(p1);
  TypeInto("Tokens", "9");
  EXPECT_TRUE(inspector.EditModified());
  inspector.Press(InspectorKey::Escape);
  // Escape drops the typed 9 and shows the stored 0 again.
  EXPECT_EQ(inspector.EditText(), "0");
  EXPECT_FALSE(inspector.EditModified());
  EXPECT_EQ(p1->Tokens(), 0);
  EXPECT_FALSE(doc.Modified());
}

TEST_F(InspectorTest, HalfTypedValueGoesToThePreviousObjectBeforeTheSelectionChanges) {
  // The selection changes once through the inspector's own list of objects and once on the
  // document.
  const std::vector<std::function<void()>> selectors = {[this] { inspector.ChooseObject("p2"); },
                                                        [this] { doc.SelectOnly(p2); }};
  double typed = 4;
  for (const auto& selectOther : selectors) {
    doc.SelectOnly(p1);
    TypeInto("Tokens", std::to_string(static_cast<int>(typed)));
    selectOther();
    // The first round writes 4 into p1 and the second 5; p2 keeps 0 both times.
    EXPECT_EQ(p1->Tokens(), typed);
    EXPECT_EQ(p2->Tokens(), 0);
    EXPECT_EQ(inspector.InspectedName(), "p2");
    EXPECT_EQ(doc.Selection(), std::vector<TKelObject*>{p2});
    typed += 1;
  }
}

TEST_F(InspectorTest, FocusedRowIsKeptByNameAcrossSelections) {
  doc.SelectOnly(p1);
  inspector.FocusRow(RowNamed("Cost"));
  doc.SelectOnly(t1);
  // When the new object has no row of the focused name, the focus falls back to Name.
  EXPECT_EQ(inspector.Row(inspector.FocusedRow()).name, "Name");  // a transition has no Cost
  inspector.FocusRow(RowNamed("ShowText"));
  doc.SelectOnly(p2);
  EXPECT_EQ(inspector.Row(inspector.FocusedRow()).name, "ShowText");
  EXPECT_EQ(inspector.EditText(), inspector.Row(inspector.FocusedRow()).value);
}

TEST_F(InspectorTest, ArrowAndPageKeysMoveTheFocusedRow) {
  doc.SelectOnly(t1);
  // The transition's twelve rows are Name through Reward. From Name (0), Up stays at 0, Down gives
  // Group (1), and PageDown gives ShowText (6). Another PageDown gives Reward (11), the last row,
  // where Down stays, and PageUp returns to ShowText (6).
  inspector.SetPageRows(5);
  const std::pair<InspectorKey, std::string> steps[] = {
      {InspectorKey::Up, "Name"},           {InspectorKey::Down, "Group"},
      {InspectorKey::PageDown, "ShowText"}, {InspectorKey::PageDown, "Reward"},
      {InspectorKey::Down, "Reward"},       {InspectorKey::PageUp, "ShowText"},
  };
  for (const auto& [key, row] : steps) {
    inspector.Press(key);
    EXPECT_EQ(inspector.Row(inspector.FocusedRow()).name, row);
    EXPECT_EQ(inspector.EditText(), inspector.Row(inspector.FocusedRow()).value);
  }
}

TEST_F(InspectorTest, ShownValuesFollowChangesMadeElsewhere) {
  doc.SelectOnly(p1);
  p1->SetTokens(5);
  // A token count set directly shows without a Refresh.
  EXPECT_EQ(inspector.Row(RowNamed("Tokens")).value, "5");
  p2->SetName("a1");
  // A rename needs the Refresh before the sorted list shows a1 first.
  doc.Refresh();
  EXPECT_EQ(inspector.ObjectNames(), (std::vector<std::string>{"a1", "p1", "t1"}));
}

TEST_F(InspectorTest, HiddenInspectorCatchesUpWhenShown) {
  inspector.SetVisible(false);
  doc.SelectOnly(p1);
  // A hidden inspector builds no rows for a new selection.
  EXPECT_EQ(inspector.RowCount(), 0);
  inspector.SetVisible(true);
  EXPECT_EQ(inspector.InspectedName(), "p1");
}

TEST_F(InspectorTest, DeletingTheInspectedObjectsClearsTheRows) {
  doc.SelectOnly(p1);
  // A value is half typed into Tokens when p1 is deleted; the rows go and no error is reported.
  TypeInto("Tokens", "3");
  doc.DeleteSelection();
  EXPECT_EQ(inspector.RowCount(), 0);
  EXPECT_EQ(inspector.ObjectNames(), (std::vector<std::string>{"p2", "t1"}));
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(InspectorTest, EllipsisOpensTheFormulaEditorOnTheRowsFormula) {
  doc.SelectOnly(t1);
  TKelFormula* edited = nullptr;
  // The callback gets the focused row's formula and changes it. The test checks that it was t1's
  // Delay and that the net was marked as changed.
  inspector.onEditFormula = [&edited](TKelFormula& formula) {
    edited = &formula;
    formula.SetFormula("3");
  };
  inspector.FocusRow(RowNamed("Delay"));
  inspector.OpenDialog();
  EXPECT_EQ(edited, &t1->Delay());
  EXPECT_TRUE(doc.Modified());
}

// A double click in the editor steps a list to its next value and opens a
// row's picker; what the picker answers goes into the object.
TEST_F(InspectorTest, EditorDoubleClickStepsListsAndOpensPickers) {
  auto& text = Add<TclsText>("Text1");
  doc.SelectOnly(p1);
  inspector.FocusRow(RowNamed("Size"));
  // A double click in the editor steps Size on to osLarge.
  inspector.EditValue();
  EXPECT_EQ(p1->Size(), osLarge);

  doc.SelectOnly(&text);
  // Each picker returns true to accept the value it set.
  inspector.onPickFont = [](graphics::Font& font) {
    font.name = "Courier";
    return true;
  };
  inspector.onPickColour = [](graphics::Colour& colour) {
    colour = 0x0000FF;
    return true;
  };
  inspector.FocusRow(RowNamed("Font"));
  inspector.EditValue();
  EXPECT_EQ(text.Font().name, "Courier");
  // Font is expanded so its Color row can be focused.
  inspector.DoubleClick(RowNamed("Font"));
  inspector.FocusRow(RowNamed("Color"));
  inspector.EditValue();
  EXPECT_EQ(text.Font().color, 0x0000FF);
  EXPECT_EQ(inspector.Row(RowNamed("Color")).value, "$000000FF");
  EXPECT_TRUE(doc.Modified());
}

TEST_F(InspectorTest, FollowsAnotherDocumentOnceBound) {
  RecordingHost otherHost;
  TKelDesigner other(otherHost);
  auto& q = static_cast<TclsNodeDiscrete&>(other.Insert(std::make_unique<TclsNodeDiscrete>(other)));
  q.SetName("q9");
  inspector.Bind(other);
  // Binding to another document clears the inspector's handler on doc, so doc no longer drives it.
  EXPECT_FALSE(static_cast<bool>(doc.onSelectionChanged));
  other.SelectOnly(&q);
  EXPECT_EQ(inspector.InspectedName(), "q9");
  EXPECT_EQ(inspector.ObjectNames(), std::vector<std::string>{"q9"});
}

}  // namespace
}  // namespace tessaly::model
