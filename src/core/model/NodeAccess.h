#pragma once

#include <string>
#include <string_view>

#include "xml/XmlTree.h"

// Reading and writing the attributes of an object's element in a net file.
namespace tessaly::model {

// The attribute's value; EIncompleteElement when it is missing.
std::string_view RequiredAttribute(const xml::TvelXMLNode& node, std::string_view name);
// The first direct child of that name; EIncompleteElement when missing.
const xml::TvelXMLNode& RequiredChild(const xml::TvelXMLNode& node, std::string_view name);

double RequiredFloat(const xml::TvelXMLNode& node, std::string_view name);
int RequiredInteger(const xml::TvelXMLNode& node, std::string_view name);
// Leave `value` alone when the attribute is missing.
void OptionalFloat(const xml::TvelXMLNode& node, std::string_view name, double& value);
void OptionalInteger(const xml::TvelXMLNode& node, std::string_view name, int& value);

// Attribute writers in the file's formats.
void AddReal(xml::TvelXMLNode& node, std::string_view name, double value);
void AddInteger(xml::TvelXMLNode& node, std::string_view name, long long value);
void AddFlag(xml::TvelXMLNode& node, std::string_view name, bool value);

}  // namespace tessaly::model
