#include "pnml/PnmlImport.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <sstream>
#include <vector>

#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlLayout.h"
#include "pnml/PnmlNames.h"
#include "pnml/PnmlTessalySection.h"

namespace tessaly::pnml {
namespace {

// The sizes the editor gives a new place and transition, in pixels.
constexpr double kPlaceSize = 30;
constexpr double kTransitionWidth = 30;
constexpr double kTransitionHeight = 10;
// Should the layout fail, nodes without graphics are set out on a grid this
// many nodes wide.
constexpr int kGridColumns = 10;
constexpr double kGridStep = 80;
constexpr double kGridMargin = 60;

enum class NodeKind { Place, Transition };

struct Point {
  double x = 0;
  double y = 0;
};

struct Node {
  NodeKind kind = NodeKind::Place;
  std::string name;
  std::string label;  // the PNML name as written, kept for export
  Point centre;
  bool placed = false;
  long long marking = 0;
};

struct Arc {
  std::string id;
  std::string label;   // the PNML name as written, kept for export
  std::string source;  // PNML ids
  std::string target;
  long long weight = 1;
  std::vector<Point> bends;  // the route's corners between its ends
};

struct Net {
  std::map<std::string, Node> nodes;  // by PNML id
  std::vector<std::string> order;     // ids in the file's order
  std::map<std::string, std::string> references;  // reference id -> id it names
  std::vector<Arc> arcs;
};

std::string Where(const pugi::xml_node& element) {
  const std::string id = element.attribute("id").as_string();
  return "<" + std::string(element.name()) + (id.empty() ? "" : " id=\"" + id + "\"") + ">";
}

std::string RequiredId(const pugi::xml_node& element) {
  const std::string id = element.attribute("id").as_string();
  if (id.empty()) throw PnmlError("Missing id in " + Where(element));
  return id;
}

// The label's text, its pieces joined: a comment or processing instruction
// may split it, and part of it may be CDATA.
std::string LabelText(const pugi::xml_node& element, const char* label) {
  std::string text;
  for (const pugi::xml_node& piece : element.child(label).child("text").children()) {
    if (piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata) text += piece.value();
  }
  return text;
}

std::string Trimmed(std::string text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
  text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
  return text;
}

// A marking or weight: a non-negative integer, or the default when absent.
long long CountLabel(const pugi::xml_node& element, const char* label, long long absent) {
  if (!element.child(label)) return absent;
  const std::string text = Trimmed(LabelText(element, label));
  long long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw PnmlError("'" + text + "' is not a non-negative integer in <" + label + "> of " + Where(element));
  }
  return value;
}

// An arc's graphics list the corners of its route, in order.
std::vector<Point> ReadBends(const pugi::xml_node& arc) {
  std::vector<Point> bends;
  for (const pugi::xml_node& position : arc.child("graphics").children("position")) {
    bends.push_back({position.attribute("x").as_double(), position.attribute("y").as_double()});
  }
  return bends;
}

bool ReadPosition(const pugi::xml_node& element, Point& point) {
  const pugi::xml_node position = element.child("graphics").child("position");
  if (!position) return false;
  point = {position.attribute("x").as_double(), position.attribute("y").as_double()};
  return true;
}

void AddNode(Net& net, const pugi::xml_node& element, NodeKind kind) {
  const std::string id = RequiredId(element);
  if (net.nodes.count(id) != 0 || net.references.count(id) != 0) throw PnmlError("Duplicate id in " + Where(element));
  Node node;
  node.kind = kind;
  node.placed = ReadPosition(element, node.centre);
  if (kind == NodeKind::Place) node.marking = CountLabel(element, "initialMarking", 0);
  // The name first: it is what the modeller reads.
  node.label = LabelText(element, "name");
  const std::string name = Trimmed(node.label);
  node.name = name.empty() ? id : name;
  net.nodes.emplace(id, std::move(node));
  net.order.push_back(id);
}

// Pages nest; their contents all go into the one net, in document order.
// The walk keeps its own stack of where each open page goes on: a file may
// nest pages deeper than the call stack would go.
void ReadPage(Net& net, const pugi::xml_node& top) {
  std::vector<pugi::xml_node> next{top.first_child()};
  while (!next.empty()) {
    const pugi::xml_node element = next.back();
    if (!element) {
      next.pop_back();
      continue;
    }
    next.back() = element.next_sibling();
    const std::string_view tag = element.name();
    if (tag == "place") {
      AddNode(net, element, NodeKind::Place);
    } else if (tag == "transition") {
      AddNode(net, element, NodeKind::Transition);
    } else if (tag == "referencePlace" || tag == "referenceTransition") {
      const std::string id = RequiredId(element);
      const std::string ref = element.attribute("ref").as_string();
      if (ref.empty()) throw PnmlError("Missing ref in " + Where(element));
      net.references[id] = ref;
    } else if (tag == "arc") {
      Arc arc{RequiredId(element), LabelText(element, "name"), element.attribute("source").as_string(),
              element.attribute("target").as_string(), CountLabel(element, "inscription", 1),
              ReadBends(element)};
      if (arc.source.empty() || arc.target.empty()) throw PnmlError("Missing source or target in " + Where(element));
      net.arcs.push_back(std::move(arc));
    } else if (tag == "page") {
      next.push_back(element.first_child());
    }
  }
}

// The node an id stands for, following reference nodes to the end; nullptr
// when the chain ends nowhere.
Node* Find(Net& net, const std::string& id) {
  std::string current = id;
  for (std::size_t hops = 0; hops <= net.references.size(); ++hops) {
    const auto node = net.nodes.find(current);
    if (node != net.nodes.end()) return &node->second;
    const auto reference = net.references.find(current);
    if (reference == net.references.end()) break;
    current = reference->second;
  }
  return nullptr;
}

Node& Resolve(Net& net, const std::string& id, const std::string& arcWhere) {
  if (Node* node = Find(net, id)) return *node;
  throw PnmlError("Unknown node '" + id + "' in " + arcWhere);
}

std::string LineOf(std::string_view text, std::ptrdiff_t offset) {
  const auto end = text.begin() + std::min<std::ptrdiff_t>(offset, static_cast<std::ptrdiff_t>(text.size()));
  return std::to_string(1 + std::count(text.begin(), end, '\n'));
}

pugi::xml_node ParsedRoot(pugi::xml_document& xml, std::string_view text) {
  const pugi::xml_parse_result parsed = xml.load_buffer(text.data(), text.size());
  // pugixml tells of memory it could not get as of a parse error; it is no
  // fault of the file's.
  if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
  if (!parsed) throw PnmlError(std::string("Malformed XML at line ") + LineOf(text, parsed.offset) + ": " + parsed.description());
  return xml.document_element();
}

// The file's <net>, once it is known to be PNML.
pugi::xml_node NetElement(const pugi::xml_node& root) {
  if (std::string_view(root.name()) != "pnml") throw PnmlError("Not a PNML file: the root element is <" + std::string(root.name()) + ">");
  const pugi::xml_node netElement = root.child("net");
  if (!netElement) throw PnmlError("The PNML file holds no <net>");
  return netElement;
}

Net ReadNet(const pugi::xml_node& netElement) {
  const std::string_view type = netElement.attribute("type").as_string();
  const std::string_view ptnet = "ptnet";
  if (type.size() < ptnet.size() || type.substr(type.size() - ptnet.size()) != ptnet) {
    throw PnmlError("only place/transition nets can be imported");
  }
  Net net;
  ReadPage(net, netElement);
  return net;
}

LayoutNode LayoutSize(const Node& node) {
  if (node.kind == NodeKind::Place) return {kPlaceSize, kPlaceSize};
  return {kTransitionWidth, kTransitionHeight};
}

// The lowest edge of the nodes that came with a position; 0 when none did.
double BottomOfDrawing(const Net& net) {
  double bottom = 0;
  for (const auto& [id, node] : net.nodes) {
    if (node.placed) bottom = std::max(bottom, node.centre.y + LayoutSize(node).height / 2);
  }
  return kCanvasGrid * std::ceil(bottom / kCanvasGrid);
}

void PlaceOnGrid(const std::vector<Node*>& unplaced, double top) {
  for (std::size_t index = 0; index < unplaced.size(); ++index) {
    unplaced[index]->centre = {kGridMargin + static_cast<double>(index % kGridColumns) * kGridStep,
                               top + kGridMargin + static_cast<double>(index / kGridColumns) * kGridStep};
  }
}

// Nodes without a position are laid out among themselves, below whatever the
// file did draw: the nodes it placed keep their places and the arcs joining
// two laid-out nodes take the layout's route. An arc to an unknown node is
// left out here; the import refuses it afterwards.
void PlaceUnplacedNodes(Net& net) {
  std::vector<Node*> unplaced;
  std::map<const Node*, std::size_t> index;
  std::vector<LayoutNode> boxes;
  for (const std::string& id : net.order) {
    Node& node = net.nodes.at(id);
    if (node.placed) continue;
    index[&node] = unplaced.size();
    unplaced.push_back(&node);
    boxes.push_back(LayoutSize(node));
  }
  if (unplaced.empty()) return;
  std::vector<Arc*> routed;
  std::vector<LayoutArc> lines;
  for (Arc& arc : net.arcs) {
    const auto source = index.find(Find(net, arc.source));
    const auto target = index.find(Find(net, arc.target));
    if (source == index.end() || target == index.end()) continue;
    routed.push_back(&arc);
    lines.push_back({source->second, target->second});
  }
  const double top = BottomOfDrawing(net);
  const Layout layout = LayOut(boxes, lines);
  if (layout.centres.size() != unplaced.size()) {
    PlaceOnGrid(unplaced, top);
    return;
  }
  for (std::size_t i = 0; i < unplaced.size(); ++i) {
    unplaced[i]->centre = {layout.centres[i].x, top + layout.centres[i].y};
  }
  for (std::size_t i = 0; i < routed.size(); ++i) {
    routed[i]->bends.clear();
    for (const LayoutPoint& bend : layout.bends[i]) routed[i]->bends.push_back({bend.x, top + bend.y});
  }
}

// A whole number of model units; to_string, unlike a stream, builds no
// locale for each of the hundreds of thousands of coordinates of a big net.
std::string Number(double value) { return std::to_string(std::llround(value)); }

// Where the straight line from a node's centre towards `to` leaves its shape.
Point Border(const Node& node, Point to) {
  const double dx = to.x - node.centre.x;
  const double dy = to.y - node.centre.y;
  if (dx == 0 && dy == 0) return node.centre;
  double scale = 0;
  if (node.kind == NodeKind::Place) {
    scale = (kPlaceSize / 2) / std::hypot(dx, dy);
  } else {
    const double sx = dx != 0 ? (kTransitionWidth / 2) / std::abs(dx) : INFINITY;
    const double sy = dy != 0 ? (kTransitionHeight / 2) / std::abs(dy) : INFINITY;
    scale = std::min(sx, sy);
  }
  return {node.centre.x + dx * scale, node.centre.y + dy * scale};
}

void WriteNode(std::ostream& out, const Node& node) {
  if (node.kind == NodeKind::Place) {
    out << "<object class=\"TclsNodeDiscrete\" name=\"" << node.name << "\" left=\""
        << Number(node.centre.x - kPlaceSize / 2) << "\" top=\"" << Number(node.centre.y - kPlaceSize / 2)
        << "\" width=\"30\" height=\"30\" group=\"\" name=\"" << node.name
        << "\" size=\"osNormal\" capacity=\"9999\" markers=\"" << node.marking << "\">\n"
        << "  <cost formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\n</object>\n";
    return;
  }
  out << "<object class=\"TclsTransTimed\" name=\"" << node.name << "\" left=\""
      << Number(node.centre.x - kTransitionWidth / 2) << "\" top=\"" << Number(node.centre.y - kTransitionHeight / 2)
      << "\" width=\"30\" height=\"10\" group=\"\" size=\"osNormal\" angle=\"0\">\n"
      << "  <guard formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\n"
      << "  <priority formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\n"
      << "  <rate formula=\"1\" Value_Reference=\"1\" Value_Actual=\"1\" />\n"
      << "  <delay formula=\"1\" Value_Reference=\"1\" Value_Actual=\"1\" />\n"
      << "  <reward formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\n</object>\n";
}

struct RoutePoint {
  Point at;
  bool corner = true;
};

// The route as the editor keeps it: end, handle, corner, handle, ..., end,
// each handle halfway between its neighbours.
std::vector<RoutePoint> Route(const Node& source, const Node& target, const std::vector<Point>& bends) {
  std::vector<RoutePoint> route{{Border(source, bends.empty() ? target.centre : bends.front())}};
  const auto addCorner = [&route](Point corner) {
    const Point last = route.back().at;
    route.push_back({{(last.x + corner.x) / 2, (last.y + corner.y) / 2}, false});
    route.push_back({corner});
  };
  for (const Point& bend : bends) addCorner(bend);
  addCorner(Border(target, bends.empty() ? source.centre : bends.back()));
  return route;
}

void WriteArc(std::ostream& out, const std::string& name, const Node& source, const Node& target, long long weight,
              const std::vector<Point>& bends) {
  const std::vector<RoutePoint> route = Route(source, target, bends);
  Point low = route.front().at;
  Point high = low;
  for (const RoutePoint& point : route) {
    low = {std::min(low.x, point.at.x), std::min(low.y, point.at.y)};
    high = {std::max(high.x, point.at.x), std::max(high.y, point.at.y)};
  }
  out << "<object class=\"TclsLinkNormal\" name=\"" << name << "\" left=\"" << Number(low.x)
      << "\" top=\"" << Number(low.y) << "\" width=\"" << Number(high.x - low.x)
      << "\" height=\"" << Number(high.y - low.y) << "\" group=\"\" name=\"" << name << "\" src=\""
      << source.name << "\" dst=\"" << target.name << "\">\n"
      << "  <weight formula=\"" << weight << "\" Value_Reference=\"" << weight << "\" Value_Actual=\"" << weight
      << "\" />\n";
  for (const RoutePoint& point : route) {
    out << "  <point x=\"" << Number(point.at.x) << "\" y=\"" << Number(point.at.y) << "\" big=\""
        << (point.corner ? 1 : 0) << "\" />\n";
  }
  out << "</object>\n";
}

}  // namespace

PnmlNet ReadPnml(std::string_view pnml) {
  pugi::xml_document xml;
  const pugi::xml_node netElement = NetElement(ParsedRoot(xml, pnml));
  // A net Tessaly wrote carries its whole net file: that, not the skeleton,
  // is the net.
  if (std::optional<PnmlNet> own = ReadToolSpecific(netElement)) return std::move(*own);
  Net net = ReadNet(netElement);
  PlaceUnplacedNodes(net);
  PnmlNet read;
  ObjectNamer namer;
  for (const std::string& id : net.order) {
    Node& node = net.nodes.at(id);
    node.name = namer.NameFor(node.name);
    read.identities[node.name] = {id, node.label};
  }
  std::ostringstream out;
  for (const std::string& id : net.order) WriteNode(out, net.nodes.at(id));
  int arcNumber = 0;
  for (const Arc& arc : net.arcs) {
    const std::string where = "<arc> from '" + arc.source + "' to '" + arc.target + "'";
    const Node& source = Resolve(net, arc.source, where);
    const Node& target = Resolve(net, arc.target, where);
    if (source.kind == target.kind) throw PnmlError("An arc must join a place and a transition: " + where);
    const std::string name = namer.NameFor("L" + std::to_string(++arcNumber));
    WriteArc(out, name, source, target, arc.weight, arc.bends);
    read.identities[name] = {arc.id, arc.label};
  }
  out << "<simulate />\n";
  read.netText = out.str();
  return read;
}

std::string PnmlToNetText(std::string_view pnml) { return ReadPnml(pnml).netText; }

void ImportPnml(model::TKelDesigner& document, std::string_view pnml) {
  const PnmlNet read = ReadPnml(pnml);
  model::LoadNetFromText(document, read.netText);
  AttachIdentities(document, read.identities);
}

void ImportPnmlFile(model::TKelDesigner& document, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PnmlError("Cannot open " + path.string());
  try {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ImportPnml(document, text);
  } catch (const std::bad_alloc&) {
    throw PnmlError(path.string() + " is too big for the memory there is: nothing was read");
  }
}

}  // namespace tessaly::pnml
