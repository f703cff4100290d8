/*
 * Builds the object inspector's rows for a selection: one row for each published property that
 * every selected object has with the same kind, in the first object's order. Values pass through
 * three layers: a Field shows or parses one part of a PropertyValue, PropertyAccess wraps it in a
 * get, change and set of the object's property by name, and MakeEntry applies that to the whole
 * selection, showing a value only when all objects agree. Fonts, brushes, pens, sets and formulas
 * expand into child rows built on demand; colour, font and formula rows also name a dialog.
 */
#include "model/InspectorRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <type_traits>

#include "model/KelFormula.h"
#include "model/KelObject.h"
#include "model/PublishedProperty.h"
#include "text/CaseFolding.h"
#include "text/NumberFormat.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

using Objects = std::vector<TKelObject*>;

// A name's index is its value: a choice stores the index and a set stores bit 1 << index, so
// fsItalic is bit 1 (value 2).
const std::vector<std::string> kFontStyleNames = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
const std::vector<std::string> kBrushStyleNames = {"bsSolid",    "bsClear",     "bsHorizontal",
                                                   "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                                   "bsCross",    "bsDiagCross"};
const std::vector<std::string> kPenStyleNames = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                                 "psDashDotDot", "psClear", "psInsideFrame"};

// How one value of an object is shown and set from typed text.
struct Access {
  std::function<std::string(TKelObject&)> show;
  std::function<void(TKelObject&, const std::string&)> assign;  // empty: read-only
};

// How a part of a property value is shown and changed from typed text.
struct Field {
  std::function<std::string(const PropertyValue&)> show;
  // parse changes only its part of a value the caller has read from the object, so the other parts
  // of a font, brush or pen record keep their values when the whole is written back.
  std::function<void(PropertyValue&, const std::string&)> parse;  // throws on bad text
};

// Numbers are read as the net file reads them, with its messages.
double ParseFloat(const std::string& text) { return xml::TvelXMLAttribute("", text).AsFloat(); }
int ParseInteger(const std::string& text) { return xml::TvelXMLAttribute("", text).AsInteger(); }

// Returns the position of the first name equal to the text without regard to case, e.g. "bsclear"
// gives 1; blanks are not removed here, so callers trim first where needed.
std::size_t ParseChoice(const std::string& text, const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (text::EqualIgnoringCase(text, names[i])) return i;
  }
  throw std::runtime_error("Invalid property value");
}

// An index outside the list, such as a stored style 9 against eight brush names, shows as the bare
// number.
std::string ChoiceText(std::int64_t index, const std::vector<std::string>& names) {
  return index >= 0 && index < static_cast<std::int64_t>(names.size())
             ? names[static_cast<std::size_t>(index)]
             : std::to_string(index);
}

// Only blanks are stripped, not tabs; all-blank text returns early, so the length arithmetic never
// runs with npos.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Names with a set bit, in list order and joined without blanks: bits 5 gives
// "[fsBold,fsUnderline]"; bits beyond the last name are not shown.
std::string SetText(std::int64_t bits, const std::vector<std::string>& names) {
  std::string text = "[";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if ((bits & (std::int64_t{1} << i)) == 0) continue;
    if (text.size() > 1) text += ",";
    text += names[i];
  }
  return text + "]";
}

// "[fsBold,fsItalic]", with or without the brackets.
std::int64_t ParseSet(std::string text, const std::vector<std::string>& names) {
  text = Trim(text);
  if (!text.empty() && text.front() == '[') text.erase(0, 1);
  if (!text.empty() && text.back() == ']') text.pop_back();
  std::int64_t bits = 0;
  std::size_t start = 0;
  // Running while start <= size also picks up the item after the last comma; an empty text or a
  // trailing comma yields an empty item, which is skipped. Example: " fsBold , fsUnderline" gives
  // 1 | 4 = 5; an unknown name throws.
  while (start <= text.size()) {
    // With no comma left, find returns npos and min turns it into the end of the text.
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = Trim(text.substr(start, comma - start));
    if (!item.empty()) bits |= std::int64_t{1} << ParseChoice(item, names);
    start = comma + 1;
  }
  return bits;
}

// Each field reaches its number, text or bits through `part`: the value
// itself, or a field of its font, brush or pen record.
template <class Part>
Field NumberField(Part part) {
  return {[part](const PropertyValue& v) {
            // The value is copied because each part accessor takes a non-const reference, which
            // the const value passed in cannot give.
            PropertyValue copy = v;
            // auto drops the reference, so value is a copy of the part and its type selects the
            // formatting below.
            const auto value = part(copy);
            if constexpr (std::is_floating_point_v<decltype(value)>) {
              return text::FormatGeneral(value);
            } else {
              return std::to_string(value);
            }
          },
          [part](PropertyValue& v, const std::string& text) {
            auto& value = part(v);
            // Here the reference is kept, so remove_reference_t is needed for the type test; the
            // parsed number is then assigned to the part's own type.
            if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(value)>>) {
              value = ParseFloat(text);
            } else {
              value = ParseInteger(text);
            }
          }};
}

template <class Part>
Field TextField(Part part) {
  return {[part](const PropertyValue& v) {
            PropertyValue copy = v;
            return std::string(part(copy));
          },
          [part](PropertyValue& v, const std::string& text) { part(v) = text; }};
}

template <class Part>
Field ChoiceField(Part part, const std::vector<std::string>& names) {
  return {[part, &names](const PropertyValue& v) {
            PropertyValue copy = v;
            return ChoiceText(part(copy), names);
          },
          [part, &names](PropertyValue& v, const std::string& text) {
            // The position ParseChoice finds becomes the stored value, e.g. "psDot" stores 2 in a
            // pen style.
            part(v) = static_cast<std::remove_reference_t<decltype(part(v))>>(ParseChoice(text, names));
          }};
}

template <class Part>
Field SetField(Part part, const std::vector<std::string>& names) {
  return {[part, &names](const PropertyValue& v) {
            PropertyValue copy = v;
            return SetText(part(copy), names);
          },
          [part, &names](PropertyValue& v, const std::string& text) {
            part(v) = static_cast<std::remove_reference_t<decltype(part(v))>>(ParseSet(text, names));
          }};
}

template <class Part>
Field BitField(Part part, int bit) {
  return {[part, bit](const PropertyValue& v) {
            PropertyValue copy = v;
            // Shows the name at index 0 or 1 of kBooleanNames; for bits 5 and bit 2, (5 >> 2) & 1
            // is 1.
            return kBooleanNames[(part(copy) >> bit) & 1];
          },
          [part, bit](PropertyValue& v, const std::string& text) {
            auto& bits = part(v);
            const auto mask = static_cast<std::remove_reference_t<decltype(bits)>>(1 << bit);
            // Only the named bit changes: the name at index 1 of kBooleanNames sets it, any other
            // listed name clears it, and unlisted text throws before bits is touched. For bit 2
            // the mask is 4, so 5 becomes 1 when cleared.
            bits = ParseChoice(text, kBooleanNames) == 1 ? (bits | mask) : (bits & ~mask);
          }};
}

template <class Part>
Field ColourField(Part part) {
  return {[part](const PropertyValue& v) {
            PropertyValue copy = v;
            return ColourText(part(copy));
          },
          [part](PropertyValue& v, const std::string& text) { part(v) = ParseColour(text); }};
}

// A published value through the object's own property of that name, so that
// objects of different classes each go through their own setter.
Access PropertyAccess(const std::string& name, Field field, bool writable) {
  Access access;
  // Find is dereferenced unchecked: PropertyRows only builds rows for properties SharedByAll has
  // found on every object with the same kind.
  access.show = [name, show = field.show](TKelObject& o) { return show(o.Properties().Find(name)->get(o)); };
  if (writable) {
    access.assign = [name, parse = field.parse](TKelObject& o, const std::string& text) {
      const PublishedProperty& property = *o.Properties().Find(name);
      // Reads the whole current value, lets the field change its part and sets the whole value
      // back; if parse throws, set is not reached and the object is unchanged.
      PropertyValue value = property.get(o);
      parse(value, text);
      property.set(o, value);
    };
  }
  return access;
}

InspectorEntry MakeEntry(const Objects& objects, std::string name, int level, Access access) {
  InspectorEntry entry;
  entry.row.name = std::move(name);
  entry.row.level = level;
  entry.row.readOnly = !access.assign;
  // Returns an empty string as soon as one object shows text different from the first, so a mixed
  // selection shows a blank value; objects is not empty here, since PropertyRows stops on an empty
  // selection.
  entry.read = [objects, show = access.show] {
    const std::string first = show(*objects.front());
    for (std::size_t i = 1; i < objects.size(); ++i) {
      if (show(*objects[i]) != first) return std::string();
    }
    return first;
  };
  // The first object takes the text first, so that text it refuses changes
  // nothing on any object.
  if (access.assign) {
    entry.write = [objects, assign = access.assign](const std::string& text) {
      for (TKelObject* object : objects) assign(*object, text);
    };
  }
  return entry;
}

InspectorEntry WithChoices(InspectorEntry entry, const std::vector<std::string>& names) {
  entry.row.choices = names;
  // A read-only row keeps its list of choices but gets no drop-down button.
  if (!entry.row.readOnly) entry.row.button = RowButton::List;
  return entry;
}

InspectorEntry Expanding(InspectorEntry entry, std::function<std::vector<InspectorEntry>()> children) {
  entry.row.expandable = true;
  // Children come only from calling the stored function, so nested rows are not built up front.
  entry.children = std::move(children);
  return entry;
}

// Parts of a property value.
auto Whole64() {
  // std::get throws std::bad_variant_access if the value holds another alternative, so this is
  // used only for Integer, Enumeration and Set kinds.
  return [](PropertyValue& v) -> std::int64_t& { return std::get<std::int64_t>(v); };
}
auto FontOf(PropertyValue& v) -> graphics::Font& { return std::get<graphics::Font>(v); }
auto BrushOf(PropertyValue& v) -> graphics::Brush& { return std::get<graphics::Brush>(v); }
auto PenOf(PropertyValue& v) -> graphics::Pen& { return std::get<graphics::Pen>(v); }

InspectorEntry ColourEntry(const Objects& objects, const std::string& property, const std::string& name,
                           int level, std::function<graphics::Colour&(PropertyValue&)> part) {
  InspectorEntry entry = MakeEntry(objects, name, level, PropertyAccess(property, ColourField(part), true));
  entry.row.button = RowButton::Ellipsis;
  entry.dialog = RowDialog::Colour;
  entry.colour = [objects, property, part] {
    // The dialog starts from the first object's colour only, even when the selection's colours
    // differ.
    PropertyValue value = objects.front()->Properties().Find(property)->get(*objects.front());
    return part(value);
  };
  // A colour picked in the dialog is turned into its "$" text and written like typed text, so it
  // reaches every object through the same parse and set path.
  entry.setColour = [write = entry.write](graphics::Colour colour) { write(ColourText(colour)); };
  return entry;
}

std::vector<InspectorEntry> FontRows(const Objects& objects, const std::string& property, int level) {
  // Shared by the whole-set row and the per-bit child rows, so both edit the same int in the font
  // record.
  auto style = [](PropertyValue& v) -> int& { return FontOf(v).style; };
  std::vector<InspectorEntry> rows;
  rows.push_back(MakeEntry(
      objects, "Name", level,
      PropertyAccess(property, TextField([](PropertyValue& v) -> std::string& { return FontOf(v).name; }),
                     true)));
  rows.push_back(MakeEntry(
      objects, "Size", level,
      PropertyAccess(property, NumberField([](PropertyValue& v) -> int& { return FontOf(v).size; }), true)));
  rows.push_back(ColourEntry(objects, property, "Color", level,
                             [](PropertyValue& v) -> graphics::Colour& { return FontOf(v).color; }));
  // The style row shows the set as bracketed names and expands into one row per style, one level
  // deeper.
  rows.push_back(Expanding(
      MakeEntry(objects, "Style", level, PropertyAccess(property, SetField(style, kFontStyleNames), true)),
      [objects, property, level, style] {
        std::vector<InspectorEntry> bits;
        for (std::size_t i = 0; i < kFontStyleNames.size(); ++i) {
          bits.push_back(
              WithChoices(MakeEntry(objects, kFontStyleNames[i], level + 1,
                                    PropertyAccess(property, BitField(style, static_cast<int>(i)), true)),
                          kBooleanNames));
        }
        return bits;
      }));
  return rows;
}

std::vector<InspectorEntry> BrushRows(const Objects& objects, const std::string& property, int level) {
  return {ColourEntry(objects, property, "Color", level,
                      [](PropertyValue& v) -> graphics::Colour& { return BrushOf(v).color; }),
          WithChoices(
              MakeEntry(objects, "Style", level,
                        PropertyAccess(property,
                                       ChoiceField([](PropertyValue& v) -> int& { return BrushOf(v).style; },
                                                   kBrushStyleNames),
                                       true)),
              kBrushStyleNames)};
}

std::vector<InspectorEntry> PenRows(const Objects& objects, const std::string& property, int level) {
  return {
      ColourEntry(objects, property, "Color", level,
                  [](PropertyValue& v) -> graphics::Colour& { return PenOf(v).color; }),
      WithChoices(
          MakeEntry(objects, "Style", level,
                    PropertyAccess(
                        property,
                        ChoiceField([](PropertyValue& v) -> int& { return PenOf(v).style; }, kPenStyleNames),
                        true)),
          kPenStyleNames),
      MakeEntry(objects, "Width", level,
                PropertyAccess(property, NumberField([](PropertyValue& v) -> int& { return PenOf(v).width; }),
                               true))};
}

TKelFormula& FormulaOf(TKelObject& object, const std::string& property) {
  return object.Properties().Find(property)->formula(object);
}

// Formula, Value_Reference and Value_Actual. The formula's own setter shows
// why it refuses a text and keeps the old one.
std::vector<InspectorEntry> FormulaRows(const Objects& objects, const std::string& property, int level) {
  Access text{[property](TKelObject& o) { return FormulaOf(o, property).Formula(); },
              [property](TKelObject& o, const std::string& value) {
                TKelFormula& formula = FormulaOf(o, property);
                formula.SetFormula(value);
                // The setter keeps the old text when it refuses the new one; the mismatch becomes
                // EAlreadyReported, which stops the write loop before later objects are touched.
                if (formula.Formula() != value) throw EAlreadyReported();
              }};
  Access reference{
      [property](TKelObject& o) { return text::FormatGeneral(FormulaOf(o, property).Value_Reference()); },
      [property](TKelObject& o, const std::string& value) {
        // The text is parsed before the formula is touched, so bad number text throws with the
        // formula unchanged.
        const double parsed = ParseFloat(value);
        FormulaOf(o, property).SetValue_Reference(parsed);
        o.PropertiesChanged();
      }};
  // A text that cannot be evaluated now (a name that no longer resolves)
  // shows no actual value rather than stopping the inspector.
  Access actual{[property](TKelObject& o) {
                  try {
                    return text::FormatGeneral(FormulaOf(o, property).Value_Actual());
                  } catch (const std::exception&) {
                    return std::string();
                  }
                },
                {}};
  return {MakeEntry(objects, "Formula", level, text), MakeEntry(objects, "Value_Reference", level, reference),
          MakeEntry(objects, "Value_Actual", level, actual)};
}

// A font shows its name and size, e.g. "Sans, 9"; a brush or pen shows its style name; any other
// value gives an empty summary.
std::string RecordSummary(const PropertyValue& value) {
  if (const auto* font = std::get_if<graphics::Font>(&value))
    return font->name + ", " + std::to_string(font->size);
  if (const auto* brush = std::get_if<graphics::Brush>(&value))
    return ChoiceText(brush->style, kBrushStyleNames);
  if (const auto* pen = std::get_if<graphics::Pen>(&value)) return ChoiceText(pen->style, kPenStyleNames);
  return {};
}

InspectorEntry PropertyEntry(const Objects& objects, const PublishedProperty& property) {
  const std::string& name = property.name;
  // A property without a setter yields read-only rows, including its per-bit child rows.
  const bool writable = static_cast<bool>(property.set);
  switch (property.kind) {
    case PropertyKind::Integer:
      return MakeEntry(objects, name, 0, PropertyAccess(name, NumberField(Whole64()), writable));
    case PropertyKind::Float:
      return MakeEntry(
          objects, name, 0,
          PropertyAccess(name, NumberField([](PropertyValue& v) -> double& { return std::get<double>(v); }),
                         writable));
    case PropertyKind::String:
    // A Char property is read and written through the same std::string alternative as a String
    // one.
    case PropertyKind::Char:
      return MakeEntry(objects, name, 0,
                       PropertyAccess(name, TextField([](PropertyValue& v) -> std::string& {
                                        return std::get<std::string>(v);
                                      }),
                                      writable));
    case PropertyKind::Enumeration:
      return WithChoices(
          MakeEntry(objects, name, 0,
                    PropertyAccess(name, ChoiceField(Whole64(), property.enumNames), writable)),
          property.enumNames);
    case PropertyKind::Set: {
      const std::vector<std::string>& names = property.enumNames;
      return Expanding(
          MakeEntry(objects, name, 0, PropertyAccess(name, SetField(Whole64(), names), writable)),
          [objects, name, &names, writable] {
            std::vector<InspectorEntry> bits;
            for (std::size_t i = 0; i < names.size(); ++i) {
              bits.push_back(WithChoices(
                  MakeEntry(objects, names[i], 1,
                            PropertyAccess(name, BitField(Whole64(), static_cast<int>(i)), writable)),
                  kBooleanNames));
            }
            return bits;
          });
    }
    case PropertyKind::Formula: {
      InspectorEntry entry =
          MakeEntry(objects, name, 0, {[](TKelObject&) { return std::string("TKelFormula"); }, {}});
      entry.row.button = RowButton::Ellipsis;
      entry.dialog = RowDialog::Formula;
      // The dialog edits the formula of the first object alone, captured when the entry is built.
      entry.formula = [first = objects.front(), name]() -> TKelFormula& { return FormulaOf(*first, name); };
      return Expanding(std::move(entry), [objects, name] { return FormulaRows(objects, name, 1); });
    }
    case PropertyKind::Font: {
      InspectorEntry entry =
          MakeEntry(objects, name, 0,
                    {[name](TKelObject& o) { return RecordSummary(o.Properties().Find(name)->get(o)); }, {}});
      entry.row.button = RowButton::Ellipsis;
      entry.dialog = RowDialog::Font;
      entry.font = [first = objects.front(), name] {
        return std::get<graphics::Font>(first->Properties().Find(name)->get(*first));
      };
      // Unlike the typed edits of its child rows, a font from the dialog replaces the whole font
      // record on each object.
      entry.setFont = [objects, name](const graphics::Font& font) {
        for (TKelObject* object : objects) object->Properties().Find(name)->set(*object, font);
      };
      return Expanding(std::move(entry), [objects, name] { return FontRows(objects, name, 1); });
    }
    // Brush and pen rows have no dialog; their parts are edited only in the child rows.
    case PropertyKind::Brush:
      return Expanding(
          MakeEntry(objects, name, 0,
                    {[name](TKelObject& o) { return RecordSummary(o.Properties().Find(name)->get(o)); }, {}}),
          [objects, name] { return BrushRows(objects, name, 1); });
    case PropertyKind::Pen:
      return Expanding(
          MakeEntry(objects, name, 0,
                    {[name](TKelObject& o) { return RecordSummary(o.Properties().Find(name)->get(o)); }, {}}),
          [objects, name] { return PenRows(objects, name, 1); });
  }
  return {};
}

// False as soon as one object lacks the name or has it with another kind, e.g. a Font on one
// object and an Integer of the same name on another.
bool SharedByAll(const Objects& objects, const PublishedProperty& property) {
  for (const TKelObject* object : objects) {
    const PublishedProperty* own = object->Properties().Find(property.name);
    if (own == nullptr || own->kind != property.kind) return false;
  }
  return true;
}

}  // namespace

std::vector<InspectorEntry> PropertyRows(const std::vector<TKelObject*>& objects) {
  std::vector<InspectorEntry> rows;
  if (objects.empty()) return rows;
  // Rows follow the first object's property order; a property the first object lacks never
  // appears, even if every other object has it.
  for (const PublishedProperty& property : objects.front()->Properties().All()) {
    // Tag is the component base's and means nothing here; a name belongs to
    // one object only.
    if (property.name == "Tag" || (property.name == "Name" && objects.size() > 1)) continue;
    if (SharedByAll(objects, property)) rows.push_back(PropertyEntry(objects, property));
  }
  return rows;
}

// "$" and eight upper-case hex digits, e.g. 255 gives "$000000FF".
std::string ColourText(graphics::Colour colour) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(colour));
  return text;
}

graphics::Colour ParseColour(const std::string& text) {
  const std::string trimmed = Trim(text);
  std::size_t hexStart = 0;
  if (!trimmed.empty() && trimmed.front() == '$') hexStart = 1;
  // A "0x" prefix counts only with at least one character after it; "0x" alone falls to the
  // decimal reading.
  if (trimmed.size() > 2 && trimmed[0] == '0' && (trimmed[1] == 'x' || trimmed[1] == 'X')) hexStart = 2;
  if (hexStart == 0) return ParseInteger(trimmed);
  const std::string digits = trimmed.substr(hexStart);
  // At most eight hex digits are accepted, so "$FF" gives 255 and the value fits 32 bits before
  // the cast.
  if (digits.empty() || digits.size() > 8 ||
      digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
    throw std::runtime_error("'" + text + "' is not a valid integer value");
  }
  return static_cast<graphics::Colour>(std::stoul(digits, nullptr, 16));
}

}  // namespace tessaly::model
