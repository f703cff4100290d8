#include "model/PropertyInspectorSession.h"

#include <algorithm>
#include <exception>
#include <unordered_set>

#include "model/KelDesigner.h"
#include "model/KelFormula.h"
#include "model/KelObject.h"
#include "text/CaseFolding.h"

namespace tessaly::model {

PropertyInspectorSession::PropertyInspectorSession(TKelDesigner& document) : document_(&document) { Hook(); }

PropertyInspectorSession::~PropertyInspectorSession() { Unhook(); }

void PropertyInspectorSession::Hook() {
  document_->onSelectionChanged = [this] { SelectionChanged(); };
  document_->onRefreshed = [this] { RefreshValues(); };
}

void PropertyInspectorSession::Unhook() {
  document_->onSelectionChanged = nullptr;
  document_->onRefreshed = nullptr;
}

void PropertyInspectorSession::Bind(TKelDesigner& document) {
  Unhook();
  document_ = &document;
  namesGeneration_ = kNoGeneration;
  objects_.clear();
  rows_.clear();
  focused_ = -1;
  editText_.clear();
  editModified_ = false;
  Hook();
  if (visible_) Rebuild();
}

void PropertyInspectorSession::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  namesGeneration_ = kNoGeneration;
  if (visible_) Rebuild();
}

void PropertyInspectorSession::SelectionChanged() {
  if (!visible_) return;
  CommitIfModified();
  Rebuild();
}

void PropertyInspectorSession::ChooseObject(const std::string& name) {
  TKelObject* object = document_->FindObject(name);
  if (object == nullptr) return;
  CommitIfModified();
  document_->SelectOnly(object);
}

bool PropertyInspectorSession::ObjectsAlive() {
  if (document_->Generation() == objectsGeneration_) return true;
  std::unordered_set<const TKelObject*> present;
  for (int i = 0; i < document_->ObjectCount(); ++i) present.insert(&document_->Objects(i));
  const bool alive = std::all_of(objects_.begin(), objects_.end(),
                                 [&present](const TKelObject* object) { return present.count(object) != 0; });
  if (alive) objectsGeneration_ = document_->Generation();
  return alive;
}

// A setter may take the selection away: a place that gets its label creates
// it as the palette creates objects, which clears the selection. What was
// selected before the value went in stays selected. (A value committed because the selection is changing
// finds the new selection already made, and leaves it.)
void PropertyInspectorSession::KeepSelection(const std::vector<TKelObject*>& selected) {
  if (selected.empty() || document_->Selection() == selected) return;
  const std::vector<TKelObject*> shown = objects_;
  objects_ = selected;
  const bool alive = ObjectsAlive();
  objects_ = shown;
  if (!alive) return;
  document_->SelectOnly(selected.front());
  if (selected.size() > 1) {
    for (TKelObject* object : selected) document_->AddToSelection(*object);
    document_->SelectionChanged();
  }
}

void PropertyInspectorSession::Rebuild() {
  const std::string previous = focused_ >= 0 ? Row(focused_).name : std::string();
  objects_ = document_->Selection();
  objectsGeneration_ = document_->Generation();
  rows_ = PropertyRows(objects_);
  focused_ = -1;
  for (const std::string& wanted : {previous, std::string("Name")}) {
    for (int i = 0; i < RowCount() && focused_ < 0; ++i) {
      if (Row(i).name == wanted) focused_ = i;
    }
  }
  if (focused_ < 0 && !rows_.empty()) focused_ = 0;
  RefreshValues();
  ShowCurrentValue();
  Changed();
}

void PropertyInspectorSession::RefreshValues() {
  if (!visible_) return;
  // The names change only with the objects and their names; the simulator
  // refreshes at every step, and a large net has many names to sort.
  if (namesGeneration_ != document_->Generation()) {
    objectNames_.clear();
    for (int i = 0; i < document_->ObjectCount(); ++i) {
      if (!document_->Objects(i).Name().empty()) objectNames_.push_back(document_->Objects(i).Name());
    }
    std::sort(objectNames_.begin(), objectNames_.end(), text::LessIgnoringCase);
    namesGeneration_ = document_->Generation();
  }
  // A refresh in the middle of deleting the selection comes before the
  // selection change that rebuilds the rows; until then the rows stay as
  // they are.
  if (!ObjectsAlive()) {
    Changed();
    return;
  }
  inspectedName_ = objects_.size() == 1 ? objects_.front()->Name() : std::string();
  for (InspectorEntry& entry : rows_) entry.row.value = entry.read();
  if (!editModified_) ShowCurrentValue();
  Changed();
}

void PropertyInspectorSession::ShowCurrentValue() {
  editText_ = focused_ >= 0 ? Row(focused_).value : std::string();
  editModified_ = false;
}

void PropertyInspectorSession::FocusRow(int index) {
  if (index < 0 || index >= RowCount() || index == focused_) return;
  CommitIfModified();
  focused_ = index;
  ShowCurrentValue();
  Changed();
}

void PropertyInspectorSession::Type(const std::string& text) {
  if (focused_ < 0 || Row(focused_).readOnly) return;
  editText_ = text;
  editModified_ = true;
}

bool PropertyInspectorSession::CommitIfModified() { return !editModified_ || Commit(); }

// The value goes in through the row's setter; whatever the object refuses is
// reported once and the editor shows the value the object kept.
bool PropertyInspectorSession::Commit() {
  if (focused_ < 0 || !ObjectsAlive()) return false;
  // A setter may change the selection (a place that gets its label), which
  // rebuilds the rows under this call: work on copies, and let that change
  // find nothing left to write.
  const InspectorEntry entry = rows_[static_cast<std::size_t>(focused_)];
  const std::vector<TKelObject*> selected = document_->Selection();
  const std::string text = editText_;
  editModified_ = false;
  bool accepted = false;
  if (entry.write) {
    const std::string before = entry.read();
    try {
      entry.write(text);
      accepted = true;
    } catch (const EAlreadyReported&) {
    } catch (const std::exception& error) {
      document_->ShowError(error.what());
    }
    if (accepted && entry.read() != before) document_->SetModified(true);
  }
  KeepSelection(selected);
  // Rows rebuilt under the setter (the selection went and came back) keep
  // the row being edited in focus.
  for (int i = 0; i < RowCount(); ++i) {
    if (Row(i).name == entry.row.name) focused_ = i;
  }
  document_->Refresh();
  RefreshValues();
  ShowCurrentValue();
  Changed();
  return accepted;
}

void PropertyInspectorSession::Press(InspectorKey key) {
  switch (key) {
    case InspectorKey::Enter: Commit(); break;
    case InspectorKey::Escape:
      ShowCurrentValue();
      Changed();
      break;
    case InspectorKey::Up: FocusRow(std::max(0, focused_ - 1)); break;
    case InspectorKey::Down: FocusRow(std::min(RowCount() - 1, focused_ + 1)); break;
    case InspectorKey::PageUp: FocusRow(std::max(0, focused_ - pageRows_)); break;
    case InspectorKey::PageDown: FocusRow(std::min(RowCount() - 1, focused_ + pageRows_)); break;
    case InspectorKey::KeypadPlus:
    case InspectorKey::KeypadMinus: DoubleClick(focused_); break;
  }
}

void PropertyInspectorSession::Choose(const std::string& value) {
  if (focused_ < 0 || Row(focused_).readOnly) return;
  editText_ = value;
  editModified_ = true;
  Commit();
}

void PropertyInspectorSession::DoubleClick(int row) {
  if (row < 0 || row >= RowCount() || !Row(row).expandable || !ObjectsAlive()) return;
  const auto at = rows_.begin() + row;
  InspectorEntry& entry = *at;
  if (entry.row.expanded) {
    auto end = at + 1;
    while (end != rows_.end() && end->row.level > entry.row.level) ++end;
    const int removed = static_cast<int>(end - (at + 1));
    if (focused_ > row && focused_ <= row + removed) {
      focused_ = row;
      ShowCurrentValue();
    } else if (focused_ > row + removed) {
      focused_ -= removed;
    }
    entry.row.expanded = false;
    rows_.erase(at + 1, end);
  } else {
    entry.row.expanded = true;
    std::vector<InspectorEntry> children = entry.children();
    for (InspectorEntry& child : children) child.row.value = child.read();
    if (focused_ > row) focused_ += static_cast<int>(children.size());
    rows_.insert(at + 1, std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
  }
  Changed();
}

void PropertyInspectorSession::OpenDialog() {
  if (focused_ < 0 || !ObjectsAlive()) return;
  const InspectorEntry entry = rows_[static_cast<std::size_t>(focused_)];
  bool changed = false;
  try {
    switch (entry.dialog) {
      case RowDialog::None: return;
      case RowDialog::Formula: {
        if (!onEditFormula) return;
        TKelFormula& formula = entry.formula();
        const std::string before = formula.Formula();
        const double reference = formula.Value_Reference();
        onEditFormula(formula);
        changed = formula.Formula() != before || formula.Value_Reference() != reference;
        break;
      }
      case RowDialog::Font: {
        graphics::Font font = entry.font();
        if (onPickFont && onPickFont(font)) {
          entry.setFont(font);
          changed = true;
        }
        break;
      }
      case RowDialog::Colour: {
        graphics::Colour colour = entry.colour();
        if (onPickColour && onPickColour(colour)) {
          entry.setColour(colour);
          changed = true;
        }
        break;
      }
    }
  } catch (const std::exception& error) {
    document_->ShowError(error.what());
  }
  if (changed) document_->SetModified(true);
  document_->Refresh();
  RefreshValues();
}

void PropertyInspectorSession::EditValue() {
  if (focused_ < 0) return;
  const InspectorRow& row = Row(focused_);
  if (row.button == RowButton::Ellipsis) {
    OpenDialog();
  } else if (row.button == RowButton::List && !row.choices.empty()) {
    const auto at = std::find(row.choices.begin(), row.choices.end(), row.value);
    const auto next = at == row.choices.end() || at + 1 == row.choices.end() ? row.choices.begin() : at + 1;
    Choose(*next);
  }
}

void PropertyInspectorSession::Changed() {
  if (onChanged) onChanged();
}

}  // namespace tessaly::model
