#include "model/FormulaEditorSession.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "model/KelDesigner.h"
#include "model/KelFormula.h"
#include "text/CaseFolding.h"
#include "text/NumberFormat.h"

namespace tessaly::model {

namespace {

// "COS " keeps the blank it has always had in this list, so it inserts
// "COS (" as it always did.
constexpr std::string_view kFunctions[] = {
    "MIN",  "MAX",  "",    "ABS",   "EXP", "FRAC",   "INT",    "LN",     "LOG",  "NOT", "ROUND",
    "SIGN", "SQRT", "SQR", "TRUNC", "",    "ARCCOS", "ARCSIN", "ARCTAN", "COS ", "SIN", "TAN",
};

// Five to a row, as the keypad shows them: digits with brackets and
// arithmetic, then comparison and logic.
// clang-format off
constexpr FormulaKey kKeys[] = {
    {"7", ""},            {"8", ""},            {"9", ""},               {"(", ""},          {")", ""},
    {"4", ""},            {"5", ""},            {"6", ""},               {"*", "multiply"},  {"/", "divide"},
    {"1", ""},            {"2", ""},            {"3", ""},               {"+", "sum"},       {"-", "minus"},
    {"0", ""},            {".", ""},            {"=", "equals (logic)"}, {"<", "Less than"}, {">", "More than"},
    {"!", "not (logic)"}, {"&", "AND (logic)"}, {"|", "OR (logic)"},    {"True", ""},       {"False", ""},
};
// clang-format on

// The symbol of the reference value in a formula text.
constexpr std::string_view kRefValue = "RefV";

void SortIgnoringCase(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return text::LessIgnoringCase(a, b); });
}

}  // namespace

FormulaEditorSession::FormulaEditorSession(TKelDesigner& document, TKelFormula& formula)
    : document_(document), formula_(formula) {}

std::span<const std::string_view> FormulaEditorSession::Functions() { return kFunctions; }

std::span<const FormulaKey> FormulaEditorSession::Keys() { return kKeys; }

void FormulaEditorSession::Open() {
  text_ = formula_.Formula();
  caret_ = text_.size();
  objectNames_.clear();
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    const TKelObject& object = document_.Objects(i);
    const IVariableSource* source = object.AsVariableSource();
    if (source != nullptr && source->VariableCount() > 0) objectNames_.push_back(object.Name());
  }
  SortIgnoringCase(objectNames_);
  chosenObject_.clear();
  variableNames_.clear();
}

void FormulaEditorSession::Edit(std::string text, std::size_t caret) {
  text_ = std::move(text);
  caret_ = std::min(caret, text_.size());
}

void FormulaEditorSession::ChooseObject(int index) {
  variableNames_.clear();
  chosenObject_.clear();
  if (index < 0 || index >= static_cast<int>(objectNames_.size())) return;
  chosenObject_ = objectNames_[static_cast<std::size_t>(index)];
  // The object is looked up again: the list holds names, and a name is all
  // that a formula keeps of it too.
  const TKelObject* object = document_.FindObject(chosenObject_);
  const IVariableSource* source = object != nullptr ? object->AsVariableSource() : nullptr;
  if (source == nullptr) return;
  for (int i = 0; i < source->VariableCount(); ++i) variableNames_.push_back(source->VariableName(i));
  SortIgnoringCase(variableNames_);
}

void FormulaEditorSession::InsertVariable(int index) {
  if (index < 0 || index >= static_cast<int>(variableNames_.size())) return;
  Insert(chosenObject_ + "_" + variableNames_[static_cast<std::size_t>(index)]);
}

void FormulaEditorSession::InsertFunction(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kFunctions))) return;
  Insert(std::string(kFunctions[static_cast<std::size_t>(index)]) + "(");
}

void FormulaEditorSession::InsertKey(std::string_view caption) { Insert(caption); }

void FormulaEditorSession::AppendRefValue() {
  text_ += kRefValue;
  caret_ = text_.size();
}

void FormulaEditorSession::Insert(std::string_view piece) {
  text_.insert(caret_, piece);
  caret_ += piece.size();
}

void FormulaEditorSession::SetIsBoolean(bool on) {
  if (booleanLocked_ || on == isBoolean_) return;
  isBoolean_ = on;
  Calculate();
}

void FormulaEditorSession::LockBoolean() {
  isBoolean_ = true;
  booleanLocked_ = true;
}

// The text goes to the formula itself (a refused one shows its error and
// changes nothing); a text it takes changes the net.
void FormulaEditorSession::Assign() {
  const std::string before = formula_.Formula();
  formula_.SetFormula(text_);
  if (formula_.Formula() != before) document_.SetModified(true);
}

void FormulaEditorSession::Calculate() {
  Assign();
  double value = 0;
  try {
    value = formula_.Value_Actual();
  } catch (const std::exception& error) {
    // Only when the text the formula kept does not evaluate either (a
    // reference to an object that has gone since the net was read).
    result_.clear();
    document_.ShowError(error.what());
    return;
  }
  if (isBoolean_) {
    result_ = value != 0 ? "True" : "False";
  } else {
    result_ = text::FormatGeneral(value);
  }
}

void FormulaEditorSession::Ok() { Assign(); }

}  // namespace tessaly::model
