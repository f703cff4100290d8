#include "model/ObjectPropertiesSession.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string_view>

#include "model/KelDesigner.h"
#include "model/KelObject.h"
#include "model/PublishedProperty.h"
#include "text/CaseFolding.h"
#include "text/NumberFormat.h"
#include "xml/XmlTree.h"

namespace tessaly::model {

namespace {

// Numbers and short texts: what one grid cell can show and take. Formulas,
// enumerations, sets and the drawing records are left to the inspector.
bool IsSimpleKind(PropertyKind kind) {
  return kind == PropertyKind::Integer || kind == PropertyKind::Char || kind == PropertyKind::Float ||
         kind == PropertyKind::String;
}

// Typed numbers read as the net file's numbers do, with the same messages
// for a text that is not one ("'x' is not a valid integer value").
std::int64_t IntegerFromText(const std::string& text) { return xml::TvelXMLAttribute("", text).AsInteger(); }
double FloatFromText(const std::string& text) { return xml::TvelXMLAttribute("", text).AsFloat(); }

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
