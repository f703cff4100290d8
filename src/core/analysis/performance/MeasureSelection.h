#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::performance {

// The prompts the selection dialog's boxes show before anything is chosen.
inline constexpr std::string_view kSelectPrompt = "Select...";
inline constexpr std::string_view kDescribePrompt = "Describe...";
inline constexpr std::string_view kDefinePrompt = "Define...";
// An object box showing this text offers nothing to set.
inline constexpr std::string_view kChoosePrompt = "Choose";
// The formula a new macro state starts from: every marking.
inline constexpr std::string_view kEveryMarking = "True";

inline constexpr int kNoKindHelpContext = 280;

// What the opening window hands the dialog: its engine's place and
// transition names and the kind names, in the values list's order.
struct MeasureLists {
  std::vector<std::string> places, transitions, kinds;
};

// The dialog's answer, and a Change's starting point: a kind name and its
// object (a place, a transition, "P*", "T*" or a macro-state formula).
struct MeasureChoice {
  std::string kind, object;
};

// Which of the two rows below the kind box the dialog shows: the object box,
// or the macro-state formula field in its place.
enum class ObjectRow { Objects, MacroState };

// What the measure selection dialog does, apart from its widgets: which
// objects a kind offers, which row shows, what the boxes read, when "Set"
// may be pressed and what the dialog answers.
class MeasureSelection {
 public:
  // `current` empty: Add; otherwise Change of the row holding that choice.
  MeasureSelection(MeasureLists lists, const std::optional<MeasureChoice>& current);

  const std::vector<std::string>& Kinds() const { return lists_.kinds; }
  // The kind box's text: a kind name, or kSelectPrompt.
  const std::string& Kind() const { return kind_; }
  // Where Kind() stands in Kinds(); nothing while the box shows a prompt.
  std::optional<std::size_t> KindIndex() const;
  // The object box's entries (sorted) and its text.
  const std::vector<std::string>& Objects() const { return objects_; }
  const std::string& Object() const { return object_; }
  bool ObjectsEnabled() const { return objectsEnabled_; }
  ObjectRow Row() const { return row_; }
  const std::string& MacroStateText() const { return macroState_; }
  bool SetEnabled() const { return setEnabled_; }
  // The help page of the kind shown, kNoKindHelpContext with none.
  int HelpContext() const;

  // The user picks a kind (an index into Kinds()) or an object.
  void ChooseKind(std::size_t index);
  void ChooseObject(const std::string& text);

  // The macro-state field: the user enters it or types into it, which both
  // take "Set" away until the text is confirmed again.
  void EnterMacroState();
  void EditMacroState(std::string text);
  // Enter in the field: `isFormula` is the formula engine's verdict on the
  // text, `rendered` the text as a formula object then holds it. Only a text
  // in the engine's own rendering can be set.
  void ConfirmMacroState(bool isFormula, std::string_view rendered);
  // What the formula editor opens on, and what it handed back with OK; the
  // editor's OK can keep a text that is no formula, which cannot be set.
  std::string FormulaToEdit() const;
  void TakeEditedFormula(std::string text, bool isFormula);

  MeasureChoice Answer() const;

 private:
  void ShowKindObjects(std::size_t index);

  MeasureLists lists_;
  std::string kind_{kSelectPrompt};
  std::vector<std::string> objects_;
  std::string object_{kSelectPrompt};
  bool objectsEnabled_ = true;
  ObjectRow row_ = ObjectRow::Objects;
  std::string macroState_{kDescribePrompt};
  bool setEnabled_ = false;
};

// The macro-state text as a formula object of the document holds it once
// given that text: the dialog's Enter rule compares the field against it.
std::string RenderedMacroState(model::TKelDesigner& document, const std::string& text);

}  // namespace tessaly::performance
