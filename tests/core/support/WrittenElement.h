#pragma once

// What tests read off an element written by an object: the names of its
// attributes and children in order, and one attribute's value.

#include <string>
#include <string_view>
#include <vector>

#include "xml/XmlTree.h"

namespace tessaly::model::testing {

inline std::vector<std::string> AttributeNames(const xml::TvelXMLNode& node) {
  std::vector<std::string> names;
  for (const auto& attribute : node.GetAttributes()) names.emplace_back(attribute.Name());
  return names;
}

inline std::vector<std::string> ChildNames(const xml::TvelXMLNode& node) {
  std::vector<std::string> names;
  for (const auto& child : node.GetChildren()) names.emplace_back(child->Name());
  return names;
}

inline std::string Attribute(const xml::TvelXMLNode& node, std::string_view name) {
  const xml::TvelXMLAttribute* attribute = node.GetAttribute(name);
  return std::string(attribute == nullptr ? "<missing>" : attribute->Value());
}

}  // namespace tessaly::model::testing
