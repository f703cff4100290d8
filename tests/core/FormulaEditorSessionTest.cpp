// The formula editor's logic: what the pickers list, where each button puts
// its text, and what "=", OK and Cancel leave in the formula.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/Annotations.h"
#include "model/FormulaEditorSession.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"

namespace tessaly::model {
namespace {

class FormulaEditorSessionTest : public testing::NetFixture {
 protected:
  // The first object's Cost formula is the one every test edits. P1 holds 3 tokens for the
  // evaluations, and Label exposes no variable, so it stays off the object list.
  void SetUp() override {
    NetFixture::SetUp();
    cost = &Add<TclsNodeDiscrete>("p2").Cost();
    Add<TclsNodeDiscrete>("P1").SetTokens(3);
    Add<TclsText>("Label");  // exposes no variable
    Add<TclsNodeContinuous>("c1");
    Add<TclsTransInstant>("t1");
  }

  // A real-valued formula, shown as it evaluates.
  TKelFormula* cost = nullptr;
};

TEST_F(FormulaEditorSessionTest, OpenTakesTheTextWithTheCaretAtItsEndAndListsObjectsWithVariables) {
  cost->SetFormula("1+1");
  FormulaEditorSession session(doc, *cost);
  session.Open();
  EXPECT_EQ(session.Text(), "1+1");
  EXPECT_EQ(session.Caret(), 3u);
  // The list is sorted without regard to case and leaves out Label; index 1 is P1, whose variables
  // are COST and TOKENS, and index 3 is t1.
  EXPECT_EQ(session.ObjectNames(), (std::vector<std::string>{"c1", "P1", "p2", "t1"}));

  session.ChooseObject(1);
  EXPECT_EQ(session.VariableNames(), (std::vector<std::string>{"COST", "TOKENS"}));
  session.ChooseObject(3);
  EXPECT_EQ(session.VariableNames(), (std::vector<std::string>{"GUARD", "PRIORITY", "WEIGHT_SPEED"}));
}

struct InsertCase {
  const char* what;
  std::string text;
  std::size_t caret;
  std::function<void(FormulaEditorSession&)> action;
  std::string expectedText;
  std::size_t expectedCaret;
};

TEST_F(FormulaEditorSessionTest, EveryPickerAndButtonInsertsAtTheCaretExceptRefValue) {
  // Text goes in at the caret, and the caret moves past it: "5" into "12" at 1 gives "152" with
  // the caret at 2. Function row 0 inserts "MIN(", an empty row inserts just "(", row 19 keeps its
  // blank, and a variable inserts object_variable. RefV is appended at the end whatever the caret,
  // and the caret goes there.
  const std::vector<InsertCase> cases = {
      {"digit", "12", 1, [](auto& s) { s.InsertKey("5"); }, "152", 2},
      {"AND", "a", 1, [](auto& s) { s.InsertKey("&"); }, "a&", 2},
      {"True", "", 0, [](auto& s) { s.InsertKey("True"); }, "True", 4},
      {"function", "3,4)", 0, [](auto& s) { s.InsertFunction(0); }, "MIN(3,4)", 4},
      {"empty function row", "1+2)", 2, [](auto& s) { s.InsertFunction(2); }, "1+(2)", 3},
      {"COS keeps its blank", "", 0, [](auto& s) { s.InsertFunction(19); }, "COS (", 5},
      {"variable", "2*", 0,
       [](auto& s) {
         s.ChooseObject(1);
         s.InsertVariable(1);
       },
       "P1_TOKENS2*", 9},
      {"Ref_Value appends", "1+2", 1, [](auto& s) { s.AppendRefValue(); }, "1+2RefV", 7},
  };
  for (const InsertCase& c : cases) {
    FormulaEditorSession session(doc, *cost);
    session.Open();
    session.Edit(c.text, c.caret);
    c.action(session);
    EXPECT_EQ(session.Text(), c.expectedText) << c.what;
    EXPECT_EQ(session.Caret(), c.expectedCaret) << c.what;
  }
}

TEST_F(FormulaEditorSessionTest, TheListsHoldThePickersRows) {
  const auto functions = FormulaEditorSession::Functions();
  // Rows 2 and 15 are empty and insert a bare bracket; row 19 carries a trailing blank.
  ASSERT_EQ(functions.size(), 22u);
  EXPECT_EQ(functions[2], "");
  EXPECT_EQ(functions[15], "");
  EXPECT_EQ(functions[19], "COS ");
  EXPECT_EQ(functions.back(), "TAN");
  std::vector<std::string> hinted;
  for (const FormulaKey& key : FormulaEditorSession::Keys())
    if (!key.hint.empty()) hinted.push_back(std::string(key.caption) + " " + std::string(key.hint));
  EXPECT_EQ(hinted, (std::vector<std::string>{"* multiply", "/ divide", "+ sum", "- minus",
                                              "= equals (logic)", "< Less than", "> More than",
                                              "! not (logic)", "& AND (logic)", "| OR (logic)"}));
}

TEST_F(FormulaEditorSessionTest, CalculateAssignsAndShowsTheValueInGeneralFormat) {
  FormulaEditorSession session(doc, *cost);
  session.Open();
  doc.SetModified(false);
  session.Edit("P1_TOKENS/8", 11);
  // Calculate assigns the text to the formula, marks the document modified and shows the value:
  // 3/8 = 0.375, and 1E-6 appears as "1E-6".
  session.Calculate();
  EXPECT_EQ(cost->Formula(), "P1_TOKENS/8");
  EXPECT_TRUE(doc.Modified());
  EXPECT_EQ(session.ResultText(), "0.375");
  session.Edit("1E-6", 4);
  session.Calculate();
  EXPECT_EQ(session.ResultText(), "1E-6");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(FormulaEditorSessionTest, ABadTextShowsItsErrorOnceAndTheFormulaKeepsItsOldText) {
  cost->SetFormula("2");
  FormulaEditorSession session(doc, *cost);
  session.Open();
  doc.SetModified(false);
  session.Edit("(1+", 3);
  // A bracketing fault is reported once through the host. The document stays unmodified, the
  // formula keeps "2", and the editor keeps the bad text while showing the old formula's value.
  session.Calculate();
  EXPECT_FALSE(doc.Modified());
  EXPECT_EQ(host.errors, (std::vector<std::string>{"Bracketing Error"}));
  EXPECT_EQ(cost->Formula(), "2");
  EXPECT_EQ(session.Text(), "(1+");
  EXPECT_EQ(session.ResultText(), "2");
}

TEST_F(FormulaEditorSessionTest, EveryChangeOfIsBooleanEvaluatesAndShowsTrueOrFalse) {
  FormulaEditorSession session(doc, *cost);
  session.Open();
  session.Edit("P1_TOKENS>2", 11);
  // Switching to boolean also assigns and evaluates: 3 > 2 shows True, 3*0 shows False, and
  // switching back shows the plain value 3.
  session.SetIsBoolean(true);
  EXPECT_EQ(cost->Formula(), "P1_TOKENS>2");
  EXPECT_EQ(session.ResultText(), "True");
  session.Edit("P1_TOKENS*0", 11);
  session.Calculate();
  EXPECT_EQ(session.ResultText(), "False");
  session.Edit("P1_TOKENS", 9);
  session.SetIsBoolean(false);
  EXPECT_EQ(session.ResultText(), "3");
}

TEST_F(FormulaEditorSessionTest, ALockedBooleanCannotBeTurnedOff) {
  FormulaEditorSession session(doc, *cost);
  // The lock is set before Open, which leaves the switch on and disabled, and later calls cannot
  // turn it off.
  session.LockBoolean();
  session.Open();
  EXPECT_TRUE(session.IsBoolean());
  EXPECT_FALSE(session.IsBooleanEnabled());
  session.SetIsBoolean(false);
  EXPECT_TRUE(session.IsBoolean());
}

TEST_F(FormulaEditorSessionTest, CancelKeepsWhatEqualsAssignedAndOkAssignsTheText) {
  cost->SetFormula("1");
  {
    FormulaEditorSession session(doc, *cost);
    session.Open();
    session.Edit("2", 1);
    session.Calculate();
    session.Edit("3", 1);
    // Cancel keeps what "=" assigned ("2") and drops the later edit ("3"); Ok assigns the current
    // text.
    session.Cancel();
  }
  EXPECT_EQ(cost->Formula(), "2");
  {
    FormulaEditorSession session(doc, *cost);
    session.Open();
    session.Edit("4", 1);
    session.Ok();
  }
  EXPECT_EQ(cost->Formula(), "4");
}

}  // namespace
}  // namespace tessaly::model
