#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "graphics/Style.h"

namespace tessaly::model {

class TKelObject;
class TKelFormula;

// The kinds of published property, as the object inspector edits them.
enum class PropertyKind { Integer, Char, Float, String, Enumeration, Set, Formula, Font, Brush, Pen };

// A property's value: Integer, Enumeration (the index into its names) and Set
// (a bit mask over its names) as integers; Float as double; String and Char
// as text; Font, Brush and Pen as their records. Formula properties are
// reached through `formula` instead.
using PropertyValue =
    std::variant<std::monostate, std::int64_t, double, std::string, graphics::Font, graphics::Brush, graphics::Pen>;

// One published property of a class: its name as the inspector shows it and
// accessors that go through the object's real getter and setter (Tokens
// through SetTokens), so that editing a value behaves like any other change.
struct PublishedProperty {
  std::string name;
  PropertyKind kind = PropertyKind::String;
  std::vector<std::string> enumNames;  // Enumeration and Set
  std::function<PropertyValue(const TKelObject&)> get;
  std::function<void(TKelObject&, const PropertyValue&)> set;  // empty: read-only
  std::function<TKelFormula&(TKelObject&)> formula;            // Formula kind

  bool ReadOnly() const { return !set && kind != PropertyKind::Formula; }
};

// The published properties of a class, in the order the inspector lists them.
class PropertyTable {
 public:
  PropertyTable() = default;
  PropertyTable(const PropertyTable& base, std::vector<PublishedProperty> own);

  const std::vector<PublishedProperty>& All() const { return properties_; }
  const PublishedProperty* Find(std::string_view name) const;

 private:
  std::vector<PublishedProperty> properties_;
};

// Name, Tag and Group: what every object publishes.
const PropertyTable& BaseProperties();

// Builders for the common shapes of accessor, so that class tables read as
// lists of (name, getter, setter).
template <class T, class Get, class Set>
PublishedProperty FloatProperty(std::string name, Get get, Set set) {
  return {std::move(name), PropertyKind::Float, {},
          [get](const TKelObject& o) { return PropertyValue(static_cast<double>(get(static_cast<const T&>(o)))); },
          [set](TKelObject& o, const PropertyValue& v) { set(static_cast<T&>(o), std::get<double>(v)); },
          {}};
}

template <class T, class Get, class Set>
PublishedProperty IntegerProperty(std::string name, Get get, Set set) {
  return {std::move(name), PropertyKind::Integer, {},
          [get](const TKelObject& o) { return PropertyValue(static_cast<std::int64_t>(get(static_cast<const T&>(o)))); },
          [set](TKelObject& o, const PropertyValue& v) { set(static_cast<T&>(o), std::get<std::int64_t>(v)); },
          {}};
}

template <class T, class Get, class Set>
PublishedProperty StringProperty(std::string name, Get get, Set set) {
  return {std::move(name), PropertyKind::String, {},
          [get](const TKelObject& o) { return PropertyValue(std::string(get(static_cast<const T&>(o)))); },
          [set](TKelObject& o, const PropertyValue& v) { set(static_cast<T&>(o), std::get<std::string>(v)); },
          {}};
}

// An enumeration; `set` may be null for a read-only one. Booleans are the
// enumeration {"False", "True"}.
template <class T, class Get, class Set>
PublishedProperty EnumProperty(std::string name, std::vector<std::string> names, Get get, Set set) {
  PublishedProperty p{std::move(name), PropertyKind::Enumeration, std::move(names),
                      [get](const TKelObject& o) { return PropertyValue(static_cast<std::int64_t>(get(static_cast<const T&>(o)))); },
                      {},
                      {}};
  if constexpr (!std::is_same_v<Set, std::nullptr_t>) {
    p.set = [set](TKelObject& o, const PropertyValue& v) { set(static_cast<T&>(o), std::get<std::int64_t>(v)); };
  }
  return p;
}

template <class T, class Get>
PublishedProperty FormulaProperty(std::string name, Get get) {
  return {std::move(name), PropertyKind::Formula, {}, {}, {},
          [get](TKelObject& o) -> TKelFormula& { return get(static_cast<T&>(o)); }};
}

inline const std::vector<std::string> kBooleanNames = {"False", "True"};

}  // namespace tessaly::model
