#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::model {

class TKelDesigner;
class TKelFormula;

// A button of the editor's keypad: the text it inserts (and shows) and its
// hint.
struct FormulaKey {
  std::string_view caption;
  std::string_view hint;
};

// What the "Formula Editor" window does, apart from its widgets: the text
// being composed with its caret, the pickers of functions and of the
// variables other objects expose, and evaluation on the spot. It edits the
// formula itself, not a copy: "=" assigns the text, so an evaluated text
// stays in the formula even when the window is then cancelled.
class FormulaEditorSession {
 public:
  FormulaEditorSession(TKelDesigner& document, TKelFormula& formula);

  // The rows of the function list, in order; an empty row inserts a lone "(".
  static std::span<const std::string_view> Functions();
  // The digit and operator buttons, in the order the keypad shows them, in
  // rows of kKeysPerRow.
  static std::span<const FormulaKey> Keys();
  static constexpr int kKeysPerRow = 5;

  // Takes the formula's text with the caret at its end, and lists the objects
  // that expose at least one variable.
  void Open();

  const std::string& Text() const { return text_; }
  // The caret, as a byte offset into Text().
  std::size_t Caret() const { return caret_; }
  // What the user typed, and where the caret now is (clamped to the text).
  void Edit(std::string text, std::size_t caret);

  // Sorted names of the objects that expose variables.
  const std::vector<std::string>& ObjectNames() const { return objectNames_; }
  // Lists the sorted variable names of ObjectNames()[index].
  void ChooseObject(int index);
  const std::vector<std::string>& VariableNames() const { return variableNames_; }

  // object + "_" + variable, at the caret.
  void InsertVariable(int index);
  // The function's name and "(", at the caret.
  void InsertFunction(int index);
  // A keypad button's caption, at the caret.
  void InsertKey(std::string_view caption);
  // The reference value's symbol, at the end of the text wherever the caret is.
  void AppendRefValue();

  bool IsBoolean() const { return isBoolean_; }
  // Shows the result as "True"/"False"; every change evaluates again.
  void SetIsBoolean(bool on);
  // Macro states: the result is Boolean and the user may not change that.
  void LockBoolean();
  bool IsBooleanEnabled() const { return !booleanLocked_; }

  // Assigns the text to the formula (a text that does not evaluate shows its
  // error and leaves the formula's old text), then shows the formula's value.
  void Calculate();
  const std::string& ResultText() const { return result_; }

  // Closing with OK takes the text; Cancel takes nothing further.
  void Ok();
  void Cancel() {}

 private:
  void Insert(std::string_view piece);
  void Assign();

  TKelDesigner& document_;
  TKelFormula& formula_;
  std::string text_;
  std::size_t caret_ = 0;
  std::vector<std::string> objectNames_;
  std::string chosenObject_;
  std::vector<std::string> variableNames_;
  bool isBoolean_ = false;
  bool booleanLocked_ = false;
  std::string result_;
};

}  // namespace tessaly::model
