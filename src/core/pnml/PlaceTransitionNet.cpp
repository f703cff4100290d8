#include "pnml/PlaceTransitionNet.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "pnml/NodeIds.h"
#include "pnml/PnmlImport.h"
#include "pnml/PnmlLayout.h"

namespace tessaly::pnml {
namespace {

// Should the layout fail, nodes without graphics are set out on a grid this
// many nodes wide.
constexpr int kGridColumns = 10;
constexpr double kGridStep = 80;
constexpr double kGridMargin = 60;

// The net while its elements are read: the nodes and arcs, and what finds a
// node by its PNML id. Ids are views of the parsed file's texts, so that a net
// of tens of thousands of nodes copies none of them.
struct NetBeingRead {
  explicit NetBeingRead(std::size_t nodes) : nodeAt(nodes) {}
  PlaceTransitionNet net;
  NodeIds nodeAt;
  std::unordered_map<std::string_view, std::string_view> references;  // reference id -> id it names
};

std::string Where(const pugi::xml_node& element) {
  const std::string id = element.attribute("id").as_string();
  return "<" + std::string(element.name()) + (id.empty() ? "" : " id=\"" + id + "\"") + ">";
}

std::string_view RequiredId(const pugi::xml_node& element, std::string_view id) {
  if (id.empty()) throw PnmlError("Missing id in " + Where(element));
  return id;
}

std::string_view RequiredId(const pugi::xml_node& element) {
  return RequiredId(element, element.attribute("id").as_string());
}

// Whether a name of the parsed file is `name`; a loop the compiler unrolls
// for each literal, stopping at the first byte that differs.
template <std::size_t Size>
bool Named(const char* text, const char (&name)[Size]) {
  for (std::size_t i = 0; i < Size; ++i) {
    if (text[i] != name[i]) return false;
  }
  return true;
}

// The labels a node or an arc may carry, each the first child of its name,
// found in one pass over the children rather than a search for each: a net
// of tens of thousands of elements is read.
struct Labels {
  pugi::xml_node name, graphics, initialMarking, inscription;
};

Labels LabelsOf(const pugi::xml_node& element) {
  Labels labels;
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    const char* tag = child.name();
    pugi::xml_node* label = Named(tag, "name")             ? &labels.name
                            : Named(tag, "graphics")       ? &labels.graphics
                            : Named(tag, "initialMarking") ? &labels.initialMarking
                            : Named(tag, "inscription")    ? &labels.inscription
                                                           : nullptr;
    if (label != nullptr && !*label) *label = child;
  }
  return labels;
}

// An arc's id, source and target, found in one pass over its attributes;
// each the first of its name, empty when absent.
struct ArcEnds {
  std::string_view id, source, target;
};

ArcEnds ArcEndsOf(const pugi::xml_node& arc) {
  ArcEnds ends;
  bool id = false, source = false, target = false;
  const auto take = [](bool& taken, std::string_view& value, const pugi::xml_attribute& attribute) {
    if (taken) return;
    taken = true;
    value = attribute.value();
  };
  for (pugi::xml_attribute attribute = arc.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    const char* name = attribute.name();
    if (Named(name, "id")) {
      take(id, ends.id, attribute);
    } else if (Named(name, "source")) {
      take(source, ends.source, attribute);
    } else if (Named(name, "target")) {
      take(target, ends.target, attribute);
    }
  }
  return ends;
}

// The text of a label element, its pieces joined: a comment or processing
// instruction may split it, and part of it may be CDATA. A text of one piece,
// as nearly every file writes it, is a view of the parsed file; `joined`
// holds one of several pieces.
std::string_view LabelView(const pugi::xml_node& label, std::string& joined) {
  const pugi::xml_node text = label.child("text");
  const auto isText = [](const pugi::xml_node& piece) {
    return piece.type() == pugi::node_pcdata || piece.type() == pugi::node_cdata;
  };
  const pugi::xml_node first = text.first_child();
  if (!first) return {};
  if (!first.next_sibling() && isText(first)) return first.value();
  std::string_view only;
  int pieces = 0;
  for (pugi::xml_node piece = first; piece; piece = piece.next_sibling()) {
    if (!isText(piece)) continue;
    if (++pieces == 1) {
      only = piece.value();
    } else {
      if (pieces == 2) joined = only;
      joined += piece.value();
    }
  }
  return pieces > 1 ? std::string_view(joined) : only;
}

std::string LabelText(const pugi::xml_node& label) {
  std::string joined;
  return std::string(LabelView(label, joined));
}

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A marking or weight: a non-negative integer, or the default when the
// label is absent.
long long CountLabel(const pugi::xml_node& element, const pugi::xml_node& labelElement, long long absent) {
  if (!labelElement) return absent;
  std::string joined;
  const std::string_view text = Trimmed(LabelView(labelElement, joined));
  long long value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
    throw PnmlError("'" + std::string(text) + "' is not a non-negative integer in <" + labelElement.name() +
                    "> of " + Where(element));
  }
  return value;
}

// A coordinate as the C library reads it (pugixml's as_double), through the
// quicker std::from_chars when the text is a plain number that it reads
// whole: both then give the nearest double.
double Coordinate(const pugi::xml_node& position, const char* axis) {
  const pugi::xml_attribute attribute = position.attribute(axis);
  const std::string_view text = attribute.value();
  if (!text.empty() && text.front() != '+' && std::isspace(static_cast<unsigned char>(text.front())) == 0) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
  }
  return attribute.as_double();
}

Point PositionAt(const pugi::xml_node& position) { return {Coordinate(position, "x"), Coordinate(position, "y")}; }

// An arc's graphics list the corners of its route, in order.
std::vector<Point> ReadBends(const pugi::xml_node& graphics) {
  std::vector<Point> bends;
  for (const pugi::xml_node& position : graphics.children("position")) bends.push_back(PositionAt(position));
  return bends;
}

bool ReadPosition(const pugi::xml_node& graphics, Point& point) {
  const pugi::xml_node position = graphics.child("position");
  if (!position) return false;
  point = PositionAt(position);
  return true;
}

void AddNode(NetBeingRead& read, const pugi::xml_node& element, NodeKind kind) {
  const std::string_view id = RequiredId(element);
  if (read.references.count(id) != 0 || !read.nodeAt.Add(id, read.net.nodes.size())) {
    throw PnmlError("Duplicate id in " + Where(element));
  }
  const Labels labels = LabelsOf(element);
  PtNode node;
  node.kind = kind;
  node.id = id;
  node.placed = ReadPosition(labels.graphics, node.centre);
  if (kind == NodeKind::Place) node.marking = CountLabel(element, labels.initialMarking, 0);
  // The name first: it is what the modeller reads.
  node.label = LabelText(labels.name);
  const std::string_view name = Trimmed(node.label);
  node.name = name.empty() ? id : name;
  read.net.nodes.push_back(std::move(node));
}

void AddArc(NetBeingRead& read, const pugi::xml_node& element) {
  const ArcEnds ends = ArcEndsOf(element);
  const Labels labels = LabelsOf(element);
  PtArc arc;
  arc.id = RequiredId(element, ends.id);
  arc.label = LabelText(labels.name);
  arc.source = ends.source;
  arc.target = ends.target;
  arc.weight = CountLabel(element, labels.inscription, 1);
  arc.bends = ReadBends(labels.graphics);
  if (arc.source.empty() || arc.target.empty())
    throw PnmlError("Missing source or target in " + Where(element));
  read.net.arcs.push_back(std::move(arc));
}

// Pages nest; their contents all go into the one net. Visits every element
// of `top` and of the pages within it, pages aside, in document order. The
// walk keeps its own stack of where each open page goes on: a file may nest
// pages deeper than the call stack would go.
template <class Visit>
void ForEachInPages(const pugi::xml_node& top, Visit&& visit) {
  std::vector<pugi::xml_node> next{top.first_child()};
  while (!next.empty()) {
    const pugi::xml_node element = next.back();
    if (!element) {
      next.pop_back();
      continue;
    }
    next.back() = element.next_sibling();
    if (Named(element.name(), "page")) {
      next.push_back(element.first_child());
    } else {
      visit(element);
    }
  }
}

void ReadPages(NetBeingRead& read, const pugi::xml_node& top) {
  ForEachInPages(top, [&read](const pugi::xml_node& element) {
    const char* tag = element.name();
    if (Named(tag, "place")) {
      AddNode(read, element, NodeKind::Place);
    } else if (Named(tag, "transition")) {
      AddNode(read, element, NodeKind::Transition);
    } else if (Named(tag, "referencePlace") || Named(tag, "referenceTransition")) {
      const std::string_view id = RequiredId(element);
      const std::string_view ref = element.attribute("ref").as_string();
      if (ref.empty()) throw PnmlError("Missing ref in " + Where(element));
      read.references[id] = ref;
    } else if (Named(tag, "arc")) {
      AddArc(read, element);
    }
  });
}

// How many nodes and arcs the pages hold, so that the lists can be made
// their full size at once.
void CountContents(const pugi::xml_node& top, std::size_t& nodes, std::size_t& arcs) {
  ForEachInPages(top, [&nodes, &arcs](const pugi::xml_node& element) {
    const char* tag = element.name();
    if (Named(tag, "place") || Named(tag, "transition")) {
      ++nodes;
    } else if (Named(tag, "arc")) {
      ++arcs;
    }
  });
}

constexpr std::size_t kNoNode = ~std::size_t{0};

// The node an id stands for, following reference nodes to the end; kNoNode
// when the chain ends nowhere.
std::size_t Find(const NetBeingRead& read, std::string_view id) {
  std::string_view current = id;
  for (std::size_t hops = 0; hops <= read.references.size(); ++hops) {
    const std::size_t node = read.nodeAt.Find(current);
    if (node != NodeIds::kAbsent) return node;
    const auto reference = read.references.find(current);
    if (reference == read.references.end()) break;
    current = reference->second;
  }
  return kNoNode;
}

// What an error about the arc names it by.
std::string ArcWhere(const PtArc& arc) {
  return "<arc> from '" + std::string(arc.source) + "' to '" + std::string(arc.target) + "'";
}

std::size_t Resolve(const NetBeingRead& read, const PtArc& arc, std::string_view id) {
  const std::size_t node = Find(read, id);
  if (node == kNoNode) throw PnmlError("Unknown node '" + std::string(id) + "' in " + ArcWhere(arc));
  return node;
}

LayoutNode LayoutSize(const PtNode& node) {
  if (node.kind == NodeKind::Place) return {kPlaceSize, kPlaceSize};
  return {kTransitionWidth, kTransitionHeight};
}

// The lowest edge of the nodes that came with a position; 0 when none did.
double BottomOfDrawing(const PlaceTransitionNet& net) {
  double bottom = 0;
  for (const PtNode& node : net.nodes) {
    if (node.placed) bottom = std::max(bottom, node.centre.y + LayoutSize(node).height / 2);
  }
  return kCanvasGrid * std::ceil(bottom / kCanvasGrid);
}

void PlaceOnGrid(const std::vector<PtNode*>& unplaced, double top) {
  for (std::size_t index = 0; index < unplaced.size(); ++index) {
    unplaced[index]->centre = {kGridMargin + static_cast<double>(index % kGridColumns) * kGridStep,
                               top + kGridMargin + static_cast<double>(index / kGridColumns) * kGridStep};
  }
}

// Nodes without a position are laid out among themselves, below whatever the
// file did draw: the nodes it placed keep their places and the arcs joining
// two laid-out nodes take the layout's route. An arc to an unknown node is
// left out here; the import refuses it afterwards.
void PlaceUnplacedNodes(NetBeingRead& read) {
  PlaceTransitionNet& net = read.net;
  std::vector<PtNode*> unplaced;
  std::vector<std::size_t> layoutIndex(net.nodes.size(), kNoNode);
  std::vector<LayoutNode> boxes;
  for (std::size_t i = 0; i < net.nodes.size(); ++i) {
    PtNode& node = net.nodes[i];
    if (node.placed) continue;
    layoutIndex[i] = unplaced.size();
    unplaced.push_back(&node);
    boxes.push_back(LayoutSize(node));
  }
  if (unplaced.empty()) return;
  const auto inLayout = [&](std::string_view id) {
    const std::size_t node = Find(read, id);
    return node == kNoNode ? kNoNode : layoutIndex[node];
  };
  std::vector<PtArc*> routed;
  std::vector<LayoutArc> lines;
  for (PtArc& arc : net.arcs) {
    const std::size_t source = inLayout(arc.source);
    const std::size_t target = inLayout(arc.target);
    if (source == kNoNode || target == kNoNode) continue;
    routed.push_back(&arc);
    lines.push_back({source, target});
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

// Every arc is joined to the nodes it connects.
void Join(NetBeingRead& read) {
  PlaceTransitionNet& net = read.net;
  for (PtArc& arc : net.arcs) {
    arc.from = Resolve(read, arc, arc.source);
    arc.to = Resolve(read, arc, arc.target);
    if (net.nodes[arc.from].kind == net.nodes[arc.to].kind) {
      throw PnmlError("An arc must join a place and a transition: " + ArcWhere(arc));
    }
  }
}

}  // namespace

PlaceTransitionNet ReadPlaceTransitionNet(const pugi::xml_node& netElement) {
  const std::string_view type = netElement.attribute("type").as_string();
  const std::string_view ptnet = "ptnet";
  if (type.size() < ptnet.size() || type.substr(type.size() - ptnet.size()) != ptnet) {
    throw PnmlError("only place/transition nets can be imported");
  }
  std::size_t nodes = 0;
  std::size_t arcs = 0;
  CountContents(netElement, nodes, arcs);
  NetBeingRead read(nodes);
  read.net.nodes.reserve(nodes);
  read.net.arcs.reserve(arcs);
  ReadPages(read, netElement);
  PlaceUnplacedNodes(read);
  Join(read);
  return std::move(read.net);
}

}  // namespace tessaly::pnml
