/*
 * Writes and reads a toolspecific element under a PNML net node. The element carries the whole net
 * text as CDATA and a table that maps each object's name to its PNML id and, optionally, its PNML
 * name. WriteToolSpecific appends this element. ReadToolSpecific finds the one whose tool
 * attribute is kToolName and rebuilds the PnmlNet from it.
 */
#include "pnml/PnmlTessalySection.h"

#include <pugixml.hpp>

#include "pnml/PnmlExport.h"

namespace tessaly::pnml {
namespace {

constexpr const char* kToolVersion = "1";

}  // namespace

void WriteToolSpecific(pugi::xml_node netElement, const PnmlNet& net) {
  pugi::xml_node tool = netElement.append_child("toolspecific");
  tool.append_attribute("tool").set_value(kToolName);
  tool.append_attribute("version").set_value(kToolVersion);
  tool.append_child("net").append_child(pugi::node_cdata).set_value(net.netText.c_str());
  // With no identities the element holds only the net text, and the reader then leaves the table
  // empty.
  if (net.identities.empty()) return;
  pugi::xml_node identities = tool.append_child("identities");
  for (const auto& [object, identity] : net.identities) {
    pugi::xml_node element = identities.append_child("object");
    element.append_attribute("name").set_value(object.c_str());
    element.append_attribute("id").set_value(identity.id.c_str());
    if (!identity.name.empty()) element.append_attribute("pnmlName").set_value(identity.name.c_str());
  }
}

std::optional<PnmlNet> ReadToolSpecific(const pugi::xml_node& netElement) {
  const pugi::xml_node tool = netElement.find_child_by_attribute("toolspecific", "tool", kToolName);
  // Another tool's element, or ours without a net child, yields no net rather than an empty one.
  if (!tool || !tool.child("net")) return std::nullopt;
  PnmlNet net;
  net.netText = tool.child("net").text().get();
  for (const pugi::xml_node& element : tool.child("identities").children("object")) {
    const std::string id = element.attribute("id").as_string();
    // Objects without an id are skipped, and a missing pnmlName reads as empty, which the writer
    // also leaves out.
    if (id.empty()) continue;
    // A name listed twice keeps its last entry.
    net.identities[element.attribute("name").as_string()] = {id, element.attribute("pnmlName").as_string()};
  }
  return net;
}

}  // namespace tessaly::pnml
