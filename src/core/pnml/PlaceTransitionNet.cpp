#include "pnml/PlaceTransitionNet.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pnml/NodeIds.h"
#include "pnml/PnmlElementParts.h"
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
