/*
 * Checks how a measure selection offers its kinds, objects and macro-state formula, and when its
 * answer can be set. Each test builds a MeasureSelection from the fixed lists of Lists(), either
 * fresh (nullopt) or from an existing row's choice. It then drives it through ChooseKind,
 * ChooseObject or the macro-state calls and reads back what the dialog would show. For macro
 * states, Set is enabled only after a confirmed formula whose rendering matches the typed text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analysis/performance/MeasureKind.h"
#include "analysis/performance/MeasureSelection.h"

namespace tessaly::performance {

// EXPECT_EQ on Answer() needs this equality, and PrintTo makes a failure show both strings quoted.
// Both sit in the type's own namespace so that lookup finds them.
bool operator==(const MeasureChoice& a, const MeasureChoice& b) { return a.kind == b.kind && a.object == b.object; }
void PrintTo(const MeasureChoice& choice, std::ostream* out) { *out << '"' << choice.kind << "\" + \"" << choice.object << '"'; }

namespace {

using Names = std::vector<std::string>;

// The names are given out of order and in mixed case, so the expected lists below show the
// selection's own sorting. All eight kinds are named through KindText, so indices 0..7 match the
// MeasureKind values.
MeasureLists Lists() {
  Names kinds;
  for (int k = 0; k < 8; ++k) kinds.emplace_back(KindText(static_cast<MeasureKind>(k)));
  return {{"p2", "P1", "buffer"}, {"t1", "T0"}, kinds};
}

// The object box sorts without regard to case, and the entry for "all" sorts
// with the names.
const Names kPlaceObjects = {"buffer", "P*", "P1", "p2"};
// "T*" comes first because '*' sorts before any digit or letter.
const Names kTransitionObjects = {"T*", "T0", "t1"};

TEST(MeasureSelectionTest, EachKindOffersItsObjects) {
  struct Case {
    int kind;
    Names objects;
    ObjectRow row;
    bool set;
  };
  // In this table, kinds 0..3 take places, 4..5 take transitions, and 6..7 take a macro-state
  // formula with Set disabled until one is defined.
  const Case cases[] = {
      {0, kPlaceObjects, ObjectRow::Objects, true},       {1, kPlaceObjects, ObjectRow::Objects, true},
      {2, kPlaceObjects, ObjectRow::Objects, true},       {3, kPlaceObjects, ObjectRow::Objects, true},
      {4, kTransitionObjects, ObjectRow::Objects, true},  {5, kTransitionObjects, ObjectRow::Objects, true},
      {6, {}, ObjectRow::MacroState, false},              {7, {}, ObjectRow::MacroState, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // From a macro-state kind, so that every kind has to put its own row back.
    MeasureSelection selection(Lists(), MeasureChoice{"in MacroState probability", "P1_TOKENS>0"});
    selection.ChooseKind(static_cast<std::size_t>(c.kind));
    const std::string kind(KindText(static_cast<MeasureKind>(c.kind)));
    EXPECT_EQ(selection.Kind(), kind);
    EXPECT_EQ(selection.Objects(), c.objects);
    EXPECT_EQ(selection.Row(), c.row);
    EXPECT_EQ(selection.SetEnabled(), c.set);
    EXPECT_EQ(selection.ObjectsEnabled(), c.row == ObjectRow::Objects);
    // Help contexts step by ten from 290 for kind 0, so kind 7 gives 360.
    EXPECT_EQ(selection.HelpContext(), 290 + 10 * c.kind);
    if (c.row == ObjectRow::Objects) {
      // The first entry is chosen, the one for all places or transitions.
      EXPECT_EQ(selection.Answer(), (MeasureChoice{kind, c.objects.front()}));
    } else {
      EXPECT_EQ(selection.MacroStateText(), "Define...");
      EXPECT_EQ(selection.FormulaToEdit(), "True");
    }
  }
}

TEST(MeasureSelectionTest, AddOpensOnTheFirstKindWaitingForAnObject) {
  MeasureSelection selection(Lists(), std::nullopt);
  EXPECT_EQ(selection.Kind(), "Average tokens count in ");
  EXPECT_EQ(selection.Objects(), kPlaceObjects);
  EXPECT_EQ(selection.Object(), "Select...");
  EXPECT_EQ(selection.Row(), ObjectRow::Objects);
  EXPECT_TRUE(selection.ObjectsEnabled());
  EXPECT_FALSE(selection.SetEnabled());
  EXPECT_EQ(selection.HelpContext(), 290);

  selection.ChooseObject("P1");
  EXPECT_TRUE(selection.SetEnabled());
  EXPECT_EQ(selection.Answer(), (MeasureChoice{"Average tokens count in ", "P1"}));
  // A name outside the object list, like this one, withdraws the answer again.
  selection.ChooseObject("Choose");
  EXPECT_FALSE(selection.SetEnabled());
}

TEST(MeasureSelectionTest, ChangeOpensOnTheRowsKindAndObject) {
  struct Case {
    MeasureChoice row;
    ObjectRow shown;
    Names objects;
  };
  const Case cases[] = {
      {{"Average token stay time in ", "p2"}, ObjectRow::Objects, kPlaceObjects},
      {{"Average operation freq of ", "T0"}, ObjectRow::Objects, kTransitionObjects},
      {{"in MacroState probability", "(P1_TOKENS>0)&(p2_TOKENS=0)"}, ObjectRow::MacroState, {}},
      {{"MarcoState staying cost", "buffer_TOKENS<2"}, ObjectRow::MacroState, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.object);
    MeasureSelection selection(Lists(), c.row);
    EXPECT_EQ(selection.Kind(), c.row.kind);
    EXPECT_EQ(selection.Row(), c.shown);
    EXPECT_EQ(selection.Objects(), c.objects);
    if (c.shown == ObjectRow::MacroState) {
      EXPECT_EQ(selection.MacroStateText(), c.row.object);
      EXPECT_EQ(selection.FormulaToEdit(), c.row.object);
    } else {
      EXPECT_EQ(selection.Object(), c.row.object);
    }
    // Unchanged, the row's own choice can be set again.
    EXPECT_TRUE(selection.SetEnabled());
    EXPECT_EQ(selection.Answer(), c.row);
  }
  // A kind text outside the eight still opens, and is expected to give help context 280.
  EXPECT_EQ(MeasureSelection(Lists(), MeasureChoice{"Average waiting", "p2"}).HelpContext(), 280);
}

TEST(MeasureSelectionTest, OnlyAFormulaInTheEnginesRenderingCanBeSet) {
  MeasureSelection selection(Lists(), std::nullopt);
  selection.ChooseKind(6);
  selection.EnterMacroState();
  selection.EditMacroState("P1_TOKENS>0");
  EXPECT_FALSE(selection.SetEnabled());

  struct Case {
    bool isFormula;
    std::string rendered;
    bool set;
  };
  // The rendering must equal the typed text exactly. Extra spaces or a change of case leave Set
  // disabled, and so does a rendering that is no formula.
  const Case enters[] = {
      {true, "P1_TOKENS>0", true},
      {true, "P1_TOKENS > 0", false},
      {true, "p1_tokens>0", false},
      {false, "P1_TOKENS>0", false},
  };
  for (const Case& c : enters) {
    selection.ConfirmMacroState(c.isFormula, c.rendered);
    EXPECT_EQ(selection.SetEnabled(), c.set) << c.rendered << " " << c.isFormula;
  }

  selection.ConfirmMacroState(true, "P1_TOKENS>0");
  selection.EditMacroState("P1_TOKENS>01");
  // Confirming the old rendering does not help, because it no longer matches the edited text.
  EXPECT_FALSE(selection.SetEnabled()) << "a text changed after Enter is confirmed again";
  selection.ConfirmMacroState(true, "P1_TOKENS>0");
  EXPECT_FALSE(selection.SetEnabled());

  EXPECT_EQ(selection.FormulaToEdit(), "P1_TOKENS>01");
  // The edited formula replaces the shown text whether or not it is valid. Only the flag passed
  // here decides whether Set is enabled.
  selection.TakeEditedFormula("P1_TOKENS>+", false);
  EXPECT_FALSE(selection.SetEnabled());
  EXPECT_EQ(selection.MacroStateText(), "P1_TOKENS>+");
  selection.TakeEditedFormula("P1_TOKENS>1", true);
  EXPECT_TRUE(selection.SetEnabled());
  EXPECT_EQ(selection.Answer(), (MeasureChoice{"in MacroState probability", "P1_TOKENS>1"}));
  // Entering the macro state again drops the confirmation, so Set goes off until the next one.
  selection.EnterMacroState();
  EXPECT_FALSE(selection.SetEnabled());
}

}  // namespace
}  // namespace tessaly::performance
