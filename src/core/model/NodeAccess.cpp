/*
 * Reads and writes the attributes of net-file elements. A missing required attribute or child
 * throws EIncompleteElement naming it, and numbers are converted by the attribute's own AsFloat or
 * AsInteger, so a malformed value raises whatever those throw. Reals are written through
 * FormatGeneral, integers in decimal, and flags as "1" or "0".
 */
#include "model/NodeAccess.h"

#include "model/ModelErrors.h"
#include "text/NumberFormat.h"

namespace tessaly::model {

namespace {

// Shared by every Required reader. The message quotes the name, e.g. attribute "x" is missing.
const xml::TvelXMLAttribute& Required(const xml::TvelXMLNode& node, std::string_view name) {
  const xml::TvelXMLAttribute* attribute = node.GetAttribute(name);
  if (attribute == nullptr) throw EIncompleteElement("attribute \"" + std::string(name) + "\" is missing");
  return *attribute;
}

}  // namespace

std::string_view RequiredAttribute(const xml::TvelXMLNode& node, std::string_view name) {
  return Required(node, name).Value();
}

const xml::TvelXMLNode& RequiredChild(const xml::TvelXMLNode& node, std::string_view name) {
  const xml::TvelXMLNode* child = node.GetChild(name);
  if (child == nullptr) throw EIncompleteElement("element \"" + std::string(name) + "\" is missing");
  return *child;
}

double RequiredFloat(const xml::TvelXMLNode& node, std::string_view name) {
  return Required(node, name).AsFloat();
}

int RequiredInteger(const xml::TvelXMLNode& node, std::string_view name) {
  return Required(node, name).AsInteger();
}

// A present but malformed value still throws, and because the throw comes before the assignment,
// `value` keeps its old content.
void OptionalFloat(const xml::TvelXMLNode& node, std::string_view name, double& value) {
  if (const xml::TvelXMLAttribute* attribute = node.GetAttribute(name)) value = attribute->AsFloat();
}

void OptionalInteger(const xml::TvelXMLNode& node, std::string_view name, int& value) {
  if (const xml::TvelXMLAttribute* attribute = node.GetAttribute(name)) value = attribute->AsInteger();
}

void AddReal(xml::TvelXMLNode& node, std::string_view name, double value) {
  node.AddAttribute(name, text::FormatGeneral(value));
}

// Taking long long lets 64-bit values be written without narrowing; std::to_string(-42) writes
// "-42".
void AddInteger(xml::TvelXMLNode& node, std::string_view name, long long value) {
  node.AddAttribute(name, std::to_string(value));
}

void AddFlag(xml::TvelXMLNode& node, std::string_view name, bool value) {
  node.AddAttribute(name, value ? "1" : "0");
}

}  // namespace tessaly::model
