/*
 * Builds each class's property table by copying a base table's list and appending the class's own
 * entries, and finds a property by its shown name. The base table, holding Name, Tag and Group, is
 * built once on its first use and shared by every table built from it.
 */
#include "model/PublishedProperty.h"

#include "model/KelObject.h"

namespace tessaly::model {

// Inherited entries come first, so the inspector lists them before the class's own; a repeated
// name is kept twice.
PropertyTable::PropertyTable(const PropertyTable& base, std::vector<PublishedProperty> own)
    : properties_(base.properties_) {
  for (PublishedProperty& property : own) properties_.push_back(std::move(property));
}

// Searches in list order, so with a repeated name the earlier, inherited entry is the one found.
const PublishedProperty* PropertyTable::Find(std::string_view name) const {
  for (const PublishedProperty& property : properties_) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

const PropertyTable& BaseProperties() {
  static const PropertyTable table(
      PropertyTable(),
      {
          StringProperty<TKelObject>(
              "Name", [](const TKelObject& o) { return o.Name(); },
              [](TKelObject& o, const std::string& v) { o.SetName(v); }),
          IntegerProperty<TKelObject>(
              "Tag", [](const TKelObject& o) { return o.Tag(); },
              [](TKelObject& o, std::int64_t v) { o.SetTag(static_cast<int>(v)); }),
          StringProperty<TKelObject>(
              "Group", [](const TKelObject& o) { return o.Group(); },
              [](TKelObject& o, const std::string& v) { o.SetGroup(v); }),
      });
  return table;
}

}  // namespace tessaly::model
