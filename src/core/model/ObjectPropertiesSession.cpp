#include "model/ObjectPropertiesSession.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <type_traits>

#include "model/KelDesigner.h"
#include "model/KelObject.h"
#include "model/PublishedProperty.h"
#include "text/CaseFolding.h"
#include "text/NumberFormat.h"

namespace tessaly::model {

namespace {

// Numbers and short texts: what one grid cell can show and take. Formulas,
// enumerations, sets and the drawing records are left to the inspector.
bool IsSimpleKind(PropertyKind kind) {
  return kind == PropertyKind::Integer || kind == PropertyKind::Char || kind == PropertyKind::Float ||
         kind == PropertyKind::String;
}

std::string_view StripBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A number needs a digit (or, for a real, a decimal point) after its sign:
// this keeps out "inf", "nan" and a second sign, which std::from_chars takes.
bool StartsLikeANumber(std::string_view number, bool allowPoint) {
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) number.remove_prefix(1);
  if (number.empty()) return false;
  return (number.front() >= '0' && number.front() <= '9') || (allowPoint && number.front() == '.');
}

template <class Number>
bool ReadWhole(std::string_view text, Number& value) {
  if (!StartsLikeANumber(text, std::is_floating_point_v<Number>)) return false;
  if (text.front() == '+') text.remove_prefix(1);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The integer properties are 32-bit; a number beyond that is no valid value.
std::int64_t IntegerFromText(const std::string& text) {
  std::int64_t value = 0;
  if (!ReadWhole(StripBlanks(text), value) || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    throw std::runtime_error("'" + text + "' is not a valid integer value");
  }
  return value;
}

double FloatFromText(const std::string& text) {
  double value = 0;
  if (!ReadWhole(StripBlanks(text), value)) {
    throw std::runtime_error("'" + text + "' is not a valid floating point value");
  }
  return value;
}

PropertyValue ValueFromText(PropertyKind kind, const std::string& text) {
  switch (kind) {
    case PropertyKind::Integer: return IntegerFromText(text);
    case PropertyKind::Float: return FloatFromText(text);
    case PropertyKind::Char:
      if (text.size() != 1) throw std::runtime_error("Invalid property value");
      return text;
    default: return text;
  }
}

std::string TextOfValue(const PropertyValue& value) {
  if (const auto* integer = std::get_if<std::int64_t>(&value)) return std::to_string(*integer);
  if (const auto* real = std::get_if<double>(&value)) return text::FormatGeneral(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return *text;
  return {};
}

}  // namespace

ObjectPropertiesSession::ObjectPropertiesSession(TKelDesigner& document) : document_(document) {}

void ObjectPropertiesSession::Show() {
  classNames_.clear();
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    const std::string name(document_.Objects(i).ClassName());
    if (std::find(classNames_.begin(), classNames_.end(), name) == classNames_.end())
      classNames_.push_back(name);
  }
  std::sort(classNames_.begin(), classNames_.end(),
            [](const std::string& a, const std::string& b) { return text::LessIgnoringCase(a, b); });
  chosenClass_ = kNothingChosen;
  objects_.clear();
  properties_.clear();
  propertyEntries_.clear();
  chosenProperty_ = kNothingChosen;
  rows_.clear();
}

void ObjectPropertiesSession::ChooseClass(int index) {
  if (index < 0 || index >= static_cast<int>(classNames_.size())) return;
  chosenClass_ = index;
  const std::string& className = classNames_[static_cast<std::size_t>(index)];
  objects_.clear();
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    TKelObject& object = document_.Objects(i);
    if (object.ClassName() == className) objects_.push_back(&object);
  }
  // Objects of one class publish one table, so the first object's table is
  // what they all have in common.
  properties_.clear();
  for (const PublishedProperty& property : objects_.front()->Properties().All()) {
    if (IsSimpleKind(property.kind)) properties_.push_back(&property);
  }
  chosenProperty_ = kNothingChosen;
  rows_.clear();
  FillPropertyEntries();
}

void ObjectPropertiesSession::FillPropertyEntries() {
  propertyEntries_.clear();
  if (objects_.empty()) return;
  const std::string& prefix = objects_.front()->Name();
  for (const PublishedProperty* property : properties_)
    propertyEntries_.push_back(prefix + "." + property->name);
}

void ObjectPropertiesSession::ChooseProperty(int index) {
  if (index < 0 || index >= static_cast<int>(properties_.size())) return;
  chosenProperty_ = index;
  FillRows();
}

const PublishedProperty* ObjectPropertiesSession::ChosenPropertyInfo() const {
  if (chosenProperty_ == kNothingChosen) return nullptr;
  return properties_[static_cast<std::size_t>(chosenProperty_)];
}

void ObjectPropertiesSession::FillRows() {
  rows_.clear();
  const PublishedProperty* property = ChosenPropertyInfo();
  if (property == nullptr) return;
  for (const TKelObject* object : objects_) {
    rows_.push_back({object->Name(), TextOfValue(property->get(*object)), property->ReadOnly()});
  }
}

bool ObjectPropertiesSession::SetValue(int row, const std::string& text) {
  const PublishedProperty* property = ChosenPropertyInfo();
  if (property == nullptr || row < 0 || row >= static_cast<int>(rows_.size()) || property->ReadOnly())
    return false;
  TKelObject& object = *objects_[static_cast<std::size_t>(row)];
  bool taken = true;
  try {
    const PropertyValue before = property->get(object);
    property->set(object, ValueFromText(property->kind, text));
    if (property->get(object) != before) document_.SetModified(true);
    Repaint(object);
  } catch (const std::exception& error) {
    document_.ShowError(error.what());
    taken = false;
  }
  // A renamed first object renames the entries, and a setter may have
  // adjusted the value it was given (tokens are whole, levels stay below
  // their bound).
  FillPropertyEntries();
  FillRows();
  return taken;
}

void ObjectPropertiesSession::Repaint(TKelObject& object) {
  object.SetFlag(sfDirty);
  object.MarkDependantsDirty();
  document_.Refresh();
}

}  // namespace tessaly::model
