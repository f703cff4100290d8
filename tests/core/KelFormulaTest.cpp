// A parameter formula on a net object: the validating setter, references to
// other objects' variables, the file form.
#include <gtest/gtest.h>

#include <memory>

#include "model/KelFormula.h"
#include "formula/ParserError.h"
#include "model/KelDesigner.h"
#include "xml/XmlTree.h"
#include "support/RecordingHost.h"

namespace tessaly::model {
namespace {

// An object exposing TOKENS and COST, and owning one formula.
class Source : public TKelObject, public IVariableSource {
 public:
  // The parameter belongs to this object, with reference value 1 and real kind, so its text starts
  // as "RefV" and it reads 1.
  explicit Source(TKelDesigner& document)
      : TKelObject(document), parameter(&document, this, 1.0, fkReal) {}
  std::string_view ClassName() const override { return "TSource"; }
  std::string_view GetKindName() const override { return "Source"; }
  const IVariableSource* AsVariableSource() const override { return this; }
  int VariableCount() const override { return 2; }
  std::string VariableName(int index) const override { return index == 0 ? "TOKENS" : "COST"; }
  // Names arrive here already upper-cased, since lower-case references below reach these exact
  // comparisons; COST evaluates this object's own formula, which lets two objects read each other
  // in a loop; any other name gives 0.
  double VariableValue(std::string_view name) const override {
    if (name == "TOKENS") return tokens;
    if (name == "COST") return parameter.Value_Actual();
    return 0;
  }
  // Counts owner notifications so the tests can check when the setter reports a change.
  void PropertiesChanged() override { ++changes; }

  double tokens = 0;
  TKelFormula parameter;
  int changes = 0;
};

class KelFormulaTest : public ::testing::Test {
 protected:
  // Ownership of the new object passes to the document; the returned reference is the inserted
  // object, which is a Source.
  Source& Add(const std::string& name, double tokens) {
    auto object = std::make_unique<Source>(document);
    object->SetName(name);
    object->tokens = tokens;
    return static_cast<Source&>(document.Insert(std::move(object)));
  }

  // Declared before the document, which takes the host by reference, so members are built in that
  // order.
  RecordingHost host;
  TKelDesigner document{host};
};

TEST_F(KelFormulaTest, ANewFormulaReadsItsReferenceValueByKind) {
  // Integer drops the fraction (1.7 gives 1), boolean turns any non-zero into 1 (0.3 gives 1), and
  // a negative real reference reads 0 (-3 gives 0).
  const struct { double reference; TFormulaKind kind; double actual; } rows[] = {
      {1.7, fkInteger, 1}, {0, fkBoolean, 0}, {0.3, fkBoolean, 1}, {2.5, fkReal, 2.5}, {-3, fkReal, 0}};
  for (const auto& row : rows) {
    TKelFormula formula(&document, nullptr, row.reference, row.kind);
    EXPECT_EQ(formula.Formula(), "RefV");
    EXPECT_EQ(formula.Value_Actual(), row.actual) << row.reference;
  }
}

TEST_F(KelFormulaTest, ReferencesReadOtherObjectsVariablesWithoutRegardToCase) {
  Source& p1 = Add("p1", 4);
  Source& t1 = Add("T1", 0);
  t1.parameter.SetFormula("p1_tokens*2+P1_COST");
  // 4 * 2 + 1: p1's COST is its untouched parameter, reading 1; with tokens at 1 it becomes 1 * 2
  // + 1 = 3.
  EXPECT_EQ(t1.parameter.Value_Actual(), 9);
  p1.tokens = 1;  // every read sees the current marking
  EXPECT_EQ(t1.parameter.Value_Actual(), 3);
}

TEST_F(KelFormulaTest, RenamedOrDeletedObjectsNoLongerResolve) {
  Source& p1 = Add("p1", 4);
  Source& t1 = Add("t1", 0);
  t1.parameter.SetFormula("P1_TOKENS");
  EXPECT_EQ(t1.parameter.Value_Actual(), 4);
  p1.SetName("p7");
  // The name is looked up again on each read, so restoring "p1" resolves once more, while a freed
  // object never does.
  EXPECT_THROW(t1.parameter.Value_Actual(), formula::ERxParserError);
  p1.SetName("p1");
  EXPECT_EQ(t1.parameter.Value_Actual(), 4);
  document.FreeObject(p1);
  EXPECT_THROW(t1.parameter.Value_Actual(), formula::ERxParserError);
}

// Formulas of one text share its compiled program; each still reads its own
// reference value and resolves names for itself, and changing one text
// leaves the others alone.
TEST_F(KelFormulaTest, FormulasOfTheSameTextStayIndependent) {
  Source& p1 = Add("p1", 4);
  Source& a = Add("a", 0);
  Source& b = Add("b", 0);
  a.parameter.SetValue_Reference(2);
  b.parameter.SetValue_Reference(5);
  for (Source* source : {&a, &b}) source->parameter.SetFormula("RefV*10+P1_TOKENS");
  // 2 * 10 + 4 = 24 and 5 * 10 + 4 = 54: one shared program, each formula with its own reference
  // value.
  EXPECT_EQ(a.parameter.Value_Actual(), 24);
  EXPECT_EQ(b.parameter.Value_Actual(), 54);

  a.parameter.SetFormula("RefV");
  EXPECT_EQ(b.parameter.Formula(), "RefV*10+P1_TOKENS");
  EXPECT_EQ(b.parameter.Value_Actual(), 54);

  p1.SetName("p7");  // b's cached binding must not survive the rename
  EXPECT_THROW(b.parameter.Value_Actual(), formula::ERxParserError);
  // The setter checks the text against the objects present now; with no P1 it keeps the previous
  // text.
  a.parameter.SetFormula("RefV*10+P1_TOKENS");  // refused: P1 is gone
  EXPECT_EQ(a.parameter.Formula(), "RefV");
  EXPECT_EQ(document.Programs().Size(), 2u);  // the shared text and "RefV", each compiled once
}

TEST_F(KelFormulaTest, NamesWithoutAnUnderscoreOrUnknownVariablesDoNotResolve) {
  Add("p1", 4);
  Source& t1 = Add("t1", 0);
  // No underscore, an unknown variable, an unknown object and a bare variable name; each is
  // refused with the same message and no notification.
  for (const char* text : {"P1TOKENS", "P1_LEVEL", "Q_TOKENS", "TOKENS"}) {
    t1.parameter.SetFormula(text);
    EXPECT_EQ(t1.parameter.Formula(), "RefV") << text;  // refused, the old text stays
  }
  EXPECT_EQ(host.errors, std::vector<std::string>(4, "Unknown Variable"));
  EXPECT_EQ(t1.changes, 0);
}

TEST_F(KelFormulaTest, TheSetterNotifiesTheOwnerOnlyOnSuccessAndChecksNothingWhileLoading) {
  Source& t1 = Add("t1", 0);
  t1.parameter.SetFormula("2*3");
  EXPECT_EQ(t1.changes, 1);
  t1.parameter.SetFormula("(1+");
  EXPECT_EQ(t1.parameter.Formula(), "2*3");
  EXPECT_EQ(host.errors, std::vector<std::string>{"Bracketing Error"});
  // While the loading flag is set, the setter stores the text unchecked and notifies nobody.
  t1.SetFlag(sfLoading);
  t1.parameter.SetFormula("p9_TOKENS");  // p9 may come later in the file
  EXPECT_EQ(t1.parameter.Formula(), "p9_TOKENS");
  EXPECT_EQ(t1.changes, 1);
}

TEST_F(KelFormulaTest, CyclicReferencesEndWithAMessage) {
  Source& a = Add("a", 0);
  Source& b = Add("b", 0);
  a.SetFlag(sfLoading);
  b.SetFlag(sfLoading);
  // Both texts are stored unchecked during loading; a's COST reads b's COST, which reads a's, and
  // the read ends in a parser error instead of recursing forever.
  a.parameter.SetFormula("B_COST+1");
  b.parameter.SetFormula("A_COST+1");
  EXPECT_THROW(a.parameter.Value_Actual(), formula::ERxParserError);
}

TEST_F(KelFormulaTest, AssignTakesTheTextButNotTheReferenceOrKind) {
  Source& owner = Add("t1", 0);
  TKelFormula source(&document, nullptr, 5, fkBoolean);
  source.SetFormula("RefV*2");
  owner.parameter.Assign(source);
  EXPECT_EQ(owner.parameter.Formula(), "RefV*2");
  // The owner keeps its own reference value 1 and real kind, so "RefV*2" reads 2.
  EXPECT_EQ(owner.parameter.Value_Reference(), 1);
  EXPECT_EQ(owner.parameter.ValueKind(), fkReal);
  EXPECT_EQ(owner.parameter.Value_Actual(), 2);
  EXPECT_EQ(owner.changes, 2);  // the setter, then Assign itself
}

TEST_F(KelFormulaTest, FileFormEncodesOnlyTheFirstAngleBrackets) {
  TKelFormula formula(&document, nullptr, 1.5, fkReal);
  formula.SetFormula("(RefV<2)&(1<2)&(3>1)");
  xml::TvelXMLTree tree;
  xml::TvelXMLNode& node = tree.AddChild("cost");
  formula.SaveToNode(node);
  // Only the first '<' becomes '#' and the first '>' becomes '$'; the stored actual value is 1
  // because 1.5 < 2, 1 < 2 and 3 > 1 all hold.
  EXPECT_EQ(tree.SaveToText(), "<cost formula=\"(RefV#2)&(1<2)&(3$1)\" Value_Reference=\"1.5\" Value_Actual=\"1\" />\r\n");

  TKelFormula read(&document, nullptr, 0, fkReal);
  xml::TvelXMLTree loaded;
  loaded.LoadFromText(tree.SaveToText());
  // Reading back turns '#' and '$' into angle brackets again and restores the reference value.
  read.LoadReferences(*loaded.GetChild("cost"));
  EXPECT_EQ(read.Formula(), "(RefV<2)&(1<2)&(3>1)");
  EXPECT_EQ(read.Value_Reference(), 1.5);
}

}  // namespace
}  // namespace tessaly::model
