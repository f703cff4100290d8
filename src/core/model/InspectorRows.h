#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/Style.h"

namespace tessaly::model {

class TKelObject;
class TKelFormula;

// What the selected row offers beside its value: nothing, an arrow that drops
// a list of values down, or an ellipsis that opens a dialog.
enum class RowButton { None, List, Ellipsis };

// The dialogs a row's ellipsis opens. Each edits the value in place and
// answers whether it was changed.
enum class RowDialog { None, Formula, Font, Colour };

// One row of the object inspector as it is shown.
struct InspectorRow {
  std::string name;
  int level = 0;  // 0 for a property, one more per nesting
  std::string value;
  bool expandable = false;
  bool expanded = false;
  bool readOnly = false;
  RowButton button = RowButton::None;
  std::vector<std::string> choices;  // the list the arrow drops down
};

// A row together with the ways to read and write the value it shows, over
// every object of the selection.
struct InspectorEntry {
  InspectorRow row;
  // The value as text: the first object's, or empty when the objects differ.
  std::function<std::string()> read;
  // Parses the text and sets it on every object. Throws a std::exception
  // whose message the user sees, or EAlreadyReported. Empty: read-only.
  std::function<void(const std::string&)> write;
  // The rows one level deeper, for an expandable row.
  std::function<std::vector<InspectorEntry>()> children;
  RowDialog dialog = RowDialog::None;
  // The formula the ellipsis edits (the first object's), for RowDialog::Formula.
  std::function<TKelFormula&()> formula;
  // What the colour and font dialogs start from and write back to every
  // object (RowDialog::Colour, RowDialog::Font).
  std::function<graphics::Colour()> colour;
  std::function<void(graphics::Colour)> setColour;
  std::function<graphics::Font()> font;
  std::function<void(const graphics::Font&)> setFont;
};

// A refused value whose reason was already shown (a formula's setter reports
// its own error and keeps its old text).
class EAlreadyReported : public std::runtime_error {
 public:
  EAlreadyReported() : std::runtime_error("already reported") {}
};

// The rows of the properties common to every selected object, in the first
// object's class order, without Tag, and without Name when several objects
// are selected.
std::vector<InspectorEntry> PropertyRows(const std::vector<TKelObject*>& objects);

// A colour as the inspector shows it ("$00BBGGRR") and reads it back ("$" or
// "0x" and hex digits, or a decimal number).
std::string ColourText(graphics::Colour colour);
graphics::Colour ParseColour(const std::string& text);

}  // namespace tessaly::model
