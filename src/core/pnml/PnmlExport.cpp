/*
 * Writes the document as a PNML place/transition net on a single page. Places and transitions of
 * the skeleton classes become <place> and <transition> elements. Plain links between two such
 * nodes with whole weights then become <arc> elements. Any other place, transition or link is not
 * written as PNML, and its name is returned. The whole document is also saved as net text,
 * together with the PNML ids given, in a tool-specific section. Nodes must be written before arcs:
 * skeleton_ records the nodes that were exported, and an arc is kept only when both of its ends
 * are in it.
 */
#include "pnml/PnmlExport.h"

#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/NetFile.h"
#include "model/Places.h"
#include "pnml/PnmlIdentities.h"
#include "pnml/PnmlTessalySection.h"
#include "text/TextFile.h"

namespace tessaly::pnml {
namespace {

constexpr const char* kPnmlNamespace = "http://www.pnml.org/version-2009/grammar/pnml";
constexpr const char* kPtNetType = "http://www.pnml.org/version-2009/grammar/ptnet";

bool IsSkeletonNode(std::string_view className) {
  return className == "TclsNodeDiscrete" || className == "TclsTransInstant" || className == "TclsTransTimed";
}
// Classes are told apart by name prefix: rfind from position 0 only tests whether className starts
// with it.
bool IsPlace(std::string_view className) { return className.rfind("TclsNode", 0) == 0; }
bool IsTransition(std::string_view className) { return className.rfind("TclsTrans", 0) == 0; }
bool IsArc(std::string_view className) { return className.rfind("TclsLink", 0) == 0; }

void AddName(pugi::xml_node element, const std::string& name) {
  element.append_child("name").append_child("text").text().set(name.c_str());
}

void AddPosition(pugi::xml_node element, const model::TKelObject& object) {
  pugi::xml_node position = element.append_child("graphics").append_child("position");
  // PNML positions are node centres rounded to whole numbers: left 10 and width 30 give x 25.
  position.append_attribute("x").set_value(std::llround(object.Left() + object.Width() / 2));
  position.append_attribute("y").set_value(std::llround(object.Top() + object.Height() / 2));
}

void AddCount(pugi::xml_node element, const char* label, long long value) {
  element.append_child(label).append_child("text").text().set(std::to_string(value).c_str());
}

// The corners of an arc's route between its ends, where PNML keeps an arc's
// bends; the handles between them follow from the corners.
void AddBends(pugi::xml_node element, const model::TclsLink& arc) {
  const auto& points = arc.Points();
  pugi::xml_node graphics;
  // The first and last points are the arc's ends and are skipped. Only points marked Stationar are
  // written, and <graphics> is added with the first of them.
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    if (!points[i]->Stationar) continue;
    if (!graphics) graphics = element.append_child("graphics");
    pugi::xml_node position = graphics.append_child("position");
    position.append_attribute("x").set_value(std::llround(points[i]->X));
    position.append_attribute("y").set_value(std::llround(points[i]->Y));
  }
}

// A weight a P/T tool can carry: a whole number of at least one.
bool IsWholeWeight(double weight) { return weight >= 1 && std::floor(weight) == weight; }

class Exporter {
 public:
  explicit Exporter(const model::TKelDesigner& document) : document_(document) {}

  PnmlExport Run() {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("pnml");
    root.append_attribute("xmlns").set_value(kPnmlNamespace);
    pugi::xml_node net = root.append_child("net");
    net.append_attribute("id").set_value("net");
    net.append_attribute("type").set_value(kPtNetType);
    pugi::xml_node page = net.append_child("page");
    page.append_attribute("id").set_value("page");
    for (int i = 0; i < document_.ObjectCount(); ++i) WriteNode(page, document_.Objects(i));
    for (int i = 0; i < document_.ObjectCount(); ++i) WriteArc(page, document_.Objects(i));
    // Written after both passes, once ids_ has been asked for every exported object.
    WriteToolSpecific(net, {model::SaveNetToText(document_), ids_.Given()});
    std::ostringstream out;
    xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return {out.str(), std::move(tessalyOnly_)};
  }

 private:
  void WriteNode(pugi::xml_node page, const model::TKelObject& object) {
    const std::string_view className = object.ClassName();
    if (!IsPlace(className) && !IsTransition(className)) return;
    // A place or transition of another class is listed in tessalyOnly_ and never enters skeleton_,
    // so any arc touching it is left out too.
    if (!IsSkeletonNode(className)) {
      tessalyOnly_.push_back(object.Name());
      return;
    }
    pugi::xml_node element = page.append_child(IsPlace(className) ? "place" : "transition");
    const model::PnmlIdentity& identity = ids_.Of(object);
    element.append_attribute("id").set_value(identity.id.c_str());
    if (!identity.name.empty()) AddName(element, identity.name);
    AddPosition(element, object);
    if (const auto* place = dynamic_cast<const model::TclsNodeDiscrete*>(&object)) {
      // Tokens are rounded half away from zero, so 2.5 becomes 3; zero writes no initialMarking.
      const auto tokens = std::llround(place->Tokens());
      if (tokens != 0) AddCount(element, "initialMarking", tokens);
    }
    skeleton_.insert(&object);
  }

  void WriteArc(pugi::xml_node page, const model::TKelObject& object) {
    if (!IsArc(object.ClassName())) return;
    const auto& arc = dynamic_cast<const model::TclsLink&>(object);
    const double weight = arc.Weight().Value_Actual();
    // A weight of 2.5 or 0, another link class, or an end that was not exported all send the arc
    // to tessalyOnly_.
    if (object.ClassName() != "TclsLinkNormal" || skeleton_.count(arc.Source()) == 0 ||
        skeleton_.count(arc.Destination()) == 0 || !IsWholeWeight(weight)) {
      tessalyOnly_.push_back(object.Name());
      return;
    }
    pugi::xml_node element = page.append_child("arc");
    const model::PnmlIdentity& identity = ids_.Of(object);
    element.append_attribute("id").set_value(identity.id.c_str());
    element.append_attribute("source").set_value(ids_.Of(*arc.Source()).id.c_str());
    element.append_attribute("target").set_value(ids_.Of(*arc.Destination()).id.c_str());
    if (!identity.name.empty()) AddName(element, identity.name);
    AddBends(element, arc);
    // Weight 1 is left unwritten, since the import reads an arc without an inscription as weight
    // 1.
    if (weight != 1) AddCount(element, "inscription", static_cast<long long>(weight));
  }

  const model::TKelDesigner& document_;
  // Initialised after document_, which it reads; the declaration order of the members guarantees
  // that.
  IdentityAssigner ids_{document_};
  std::set<const model::TKelObject*> skeleton_;
  std::vector<std::string> tessalyOnly_;
};

}  // namespace

PnmlExport ExportPnml(const model::TKelDesigner& document) { return Exporter(document).Run(); }

std::vector<std::string> ExportPnmlFile(const model::TKelDesigner& document, const std::filesystem::path& path) {
  PnmlExport exported = ExportPnml(document);
  // The file's contents are replaced before the list of objects that were not exported is
  // returned.
  text::ReplaceFileContents(path, exported.text);
  return std::move(exported.tessalyOnly);
}

}  // namespace tessaly::pnml
