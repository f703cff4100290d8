/*
 * Keeps the measure selection dialog's state apart from its widgets. The constructor sets up an
 * Add or a Change. ChooseKind switches between the object box and the macro-state field, and the
 * choose, edit and confirm calls decide when Set is on. Answer takes the object from whichever row
 * is showing. A kind's position in the kind list is read as a MeasureKind, so that list must
 * follow the enum's order. RenderedMacroState gives the text that the dialog's Enter rule compares
 * against.
 */
#include "analysis/performance/MeasureSelection.h"

#include <algorithm>
#include <utility>

#include "analysis/performance/MeasureKind.h"
#include "model/KelFormula.h"
#include "text/CaseFolding.h"

namespace tessaly::performance {

namespace {

constexpr std::string_view kAllPlaces = "P*";
constexpr std::string_view kAllTransitions = "T*";
// Each kind gets its own block of help pages. For example, kind index 2 gives page 290 + 10 * 2 =
// 310.
constexpr int kFirstKindHelpContext = 290;
constexpr int kHelpContextsPerKind = 10;

enum class KindObject { Place, Transition, MacroState };

// The kinds come in the values list's fixed order, so a kind's position
// says what it applies to.
KindObject ObjectOfKind(std::size_t index) {
  // Works from the position alone: index 4 is read as OperationRate and so offers transitions,
  // whatever the name at that position says.
  const auto kind = static_cast<MeasureKind>(index);
  if (kind == MeasureKind::OperationRate || kind == MeasureKind::OperationFreq) return KindObject::Transition;
  if (IsMacroStateKind(kind)) return KindObject::MacroState;
  return KindObject::Place;
}

std::optional<std::size_t> IndexOf(const std::vector<std::string>& names, const std::string& name) {
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

// The names followed by the entry that stands for all of them, in the order
// the object box shows them.
std::vector<std::string> SortedWithAll(std::vector<std::string> names, std::string_view all) {
  // The entry for all objects is sorted in with the names, ignoring case, so it need not come
  // first. The stable sort keeps names that differ only in case in the order they were given.
  names.emplace_back(all);
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return text::LessIgnoringCase(a, b); });
  return names;
}

}  // namespace

MeasureSelection::MeasureSelection(MeasureLists lists, const std::optional<MeasureChoice>& current)
    : lists_(std::move(lists)) {
  if (!current) {
    if (!lists_.kinds.empty()) kind_ = lists_.kinds.front();
    objects_ = SortedWithAll(lists_.places, kAllPlaces);
    return;
  }
  kind_ = current->kind;
  object_ = current->object;
  // A Change whose object is still the Select prompt cannot be set until an object is picked.
  setEnabled_ = object_ != kSelectPrompt;
  const std::optional<std::size_t> index = IndexOf(lists_.kinds, kind_);
  if (index && ObjectOfKind(*index) == KindObject::MacroState) {
    row_ = ObjectRow::MacroState;
    // On the macro-state row the formula lives in macroState_, and Answer reads it from there.
    macroState_ = object_;
    objectsEnabled_ = false;
    return;
  }
  // The row's own kind offers its other objects too, so that a Change can
  // move the measure to another place without choosing the kind again.
  if (index) ShowKindObjects(*index);
  // ShowKindObjects leaves the first sorted entry in object_, so the row's own object is put back
  // over it.
  object_ = current->object;
}

std::optional<std::size_t> MeasureSelection::KindIndex() const { return IndexOf(lists_.kinds, kind_); }

int MeasureSelection::HelpContext() const {
  const std::optional<std::size_t> index = KindIndex();
  if (!index) return kNoKindHelpContext;
  return kFirstKindHelpContext + kHelpContextsPerKind * static_cast<int>(*index);
}

void MeasureSelection::ChooseKind(std::size_t index) {
  if (index >= lists_.kinds.size()) return;
  kind_ = lists_.kinds[index];
  objectsEnabled_ = true;
  if (ObjectOfKind(index) == KindObject::MacroState) {
    // A new macro state starts at the Define prompt, with no objects, and Set stays off until a
    // formula is confirmed.
    macroState_ = kDefinePrompt;
    objects_.clear();
    object_.clear();
    objectsEnabled_ = false;
    row_ = ObjectRow::MacroState;
    setEnabled_ = false;
    return;
  }
  ShowKindObjects(index);
  row_ = ObjectRow::Objects;
  setEnabled_ = true;
}

void MeasureSelection::ShowKindObjects(std::size_t index) {
  objects_ = ObjectOfKind(index) == KindObject::Transition ? SortedWithAll(lists_.transitions, kAllTransitions)
                                                            : SortedWithAll(lists_.places, kAllPlaces);
  // The list always has at least the entry for all objects, so front() has something to return.
  object_ = objects_.front();
}

void MeasureSelection::ChooseObject(const std::string& text) {
  object_ = text;
  setEnabled_ = object_ != kChoosePrompt;
}

void MeasureSelection::EnterMacroState() { setEnabled_ = false; }

void MeasureSelection::EditMacroState(std::string text) {
  macroState_ = std::move(text);
  setEnabled_ = false;
}

void MeasureSelection::ConfirmMacroState(bool isFormula, std::string_view rendered) {
  // Set comes on only when the engine accepts the text and the field matches the engine's
  // rendering character for character.
  setEnabled_ = isFormula && rendered == macroState_;
}

std::string MeasureSelection::FormulaToEdit() const {
  // Either prompt opens the editor on the every-marking formula rather than on the prompt's text.
  if (macroState_ == kDefinePrompt || macroState_ == kDescribePrompt) return std::string(kEveryMarking);
  return macroState_;
}

void MeasureSelection::TakeEditedFormula(std::string text, bool isFormula) {
  macroState_ = std::move(text);
  setEnabled_ = isFormula;
}

MeasureChoice MeasureSelection::Answer() const {
  return {kind_, row_ == ObjectRow::Objects ? object_ : macroState_};
}

std::string RenderedMacroState(model::TKelDesigner& document, const std::string& text) {
  model::TKelFormula formula(&document, nullptr, 1.0, model::fkBoolean);
  formula.SetFormulaUnchecked(kEveryMarking);
  formula.SetFormulaUnchecked(text);
  return formula.Formula();
}

}  // namespace tessaly::performance
