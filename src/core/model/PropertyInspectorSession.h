#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/Style.h"
#include "model/InspectorRows.h"

namespace tessaly::model {

class TKelDesigner;
class TKelObject;
class TKelFormula;

// The keys the row editor hands to the inspector.
enum class InspectorKey { Enter, Escape, PageUp, PageDown, Up, Down, KeypadPlus, KeypadMinus };

// What the object inspector does, without its window: the sorted list of
// object names, the name of the inspected object, the property rows of the
// selection (nested rows inserted and removed below their parent), the
// focused row and the text being typed into its editor. Values go into the
// objects through their property setters; a value an object refuses is
// reported once through the document's host and the row shows the current
// value again.
//
// The session follows the document it is bound to: it rebuilds its rows when
// the selection changes (while it is visible) and re-reads their values after
// every refresh.
class PropertyInspectorSession {
 public:
  explicit PropertyInspectorSession(TKelDesigner& document);
  ~PropertyInspectorSession();
  PropertyInspectorSession(const PropertyInspectorSession&) = delete;
  PropertyInspectorSession& operator=(const PropertyInspectorSession&) = delete;

  // Follows another document (a net was opened); a half-typed value is dropped.
  void Bind(TKelDesigner& document);
  TKelDesigner& Document() const { return *document_; }

  // Selection changes are taken only while the window is visible; showing it
  // catches up.
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }

  const std::vector<std::string>& ObjectNames() const { return objectNames_; }
  // The inspected object's name; empty when several or none are selected.
  const std::string& InspectedName() const { return inspectedName_; }
  // Selects the named object alone; a half-typed value goes to the object
  // inspected until now first.
  void ChooseObject(const std::string& name);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const InspectorRow& Row(int index) const { return rows_[static_cast<std::size_t>(index)].row; }
  // -1 when there are no rows.
  int FocusedRow() const { return focused_; }
  // Moves the focus; a half-typed value is written to its row first.
  void FocusRow(int index);
  // How many rows the list shows at once: what Page Up and Page Down move.
  void SetPageRows(int rows) { pageRows_ = rows > 0 ? rows : 1; }

  // The row editor: its text, and whether it was typed into since it last
  // showed the value.
  const std::string& EditText() const { return editText_; }
  bool EditModified() const { return editModified_; }
  void Type(const std::string& text);
  void Press(InspectorKey key);
  // Takes a value from the dropped-down list, as if typed and entered.
  void Choose(const std::string& value);
  // Expands a collapsed row with sub-properties, collapses an expanded one;
  // other rows do nothing.
  void DoubleClick(int row);
  // The ellipsis of the focused row: its dialog (the formula editor, a font
  // or colour picker).
  void OpenDialog();
  // A double click in the row editor: the row's dialog, or for a row with a
  // list of values the next value of the list.
  void EditValue();

  // The ellipsis of a formula row: the formula editor.
  std::function<void(TKelFormula&)> onEditFormula;
  // The pickers: they change the value in place and answer true on OK.
  std::function<bool(graphics::Font&)> onPickFont;
  std::function<bool(graphics::Colour&)> onPickColour;
  // Anything shown changed: names, rows, values or the editor's text.
  std::function<void()> onChanged;

 private:
  void Hook();
  void Unhook();
  void SelectionChanged();
  void Rebuild();
  // Re-reads the names and the values shown (after a refresh or an edit).
  void RefreshValues();
  // Writes the editor's text if it was typed into; false when refused.
  bool CommitIfModified();
  bool Commit();
  void ShowCurrentValue();
  // Whether every inspected object is still in the document.
  bool ObjectsAlive();
  void KeepSelection(const std::vector<TKelObject*>& selected);
  void Changed();

  TKelDesigner* document_;
  bool visible_ = false;
  std::vector<TKelObject*> objects_;
  std::uint64_t objectsGeneration_ = 0;
  static constexpr std::uint64_t kNoGeneration = ~std::uint64_t{0};
  std::vector<std::string> objectNames_;
  std::uint64_t namesGeneration_ = kNoGeneration;
  std::string inspectedName_;
  std::vector<InspectorEntry> rows_;
  int focused_ = -1;
  int pageRows_ = 10;
  std::string editText_;
  bool editModified_ = false;
};

}  // namespace tessaly::model
