#include "pnml/PnmlLayout.h"

#include <graphviz/gvc.h>

#include <cmath>
#include <string>

#include "formula/ExtendedArithmetic.h"

namespace tessaly::pnml {
namespace {

// Graphviz measures in points, node sizes in inches; one point is one model
// unit at 100 %.
constexpr double kPointsPerInch = 72;

// Room between nodes of a layer and between layers, in inches: enough for a
// node's name beside it and for arcs to pass between.
constexpr const char* kNodeSeparation = "0.6";
constexpr const char* kRankSeparation = "0.7";
constexpr double kMargin = 60;

// A bend that leaves the straight line between its neighbours by less than
// this is no bend worth a pivot point.
constexpr double kStraightEnough = 8;

double Snapped(double value) {
  return kCanvasGrid * static_cast<double>(formula::RoundHalfEven(value / kCanvasGrid));
}

std::string Inches(double units) { return std::to_string(units / kPointsPerInch); }

// Graphviz's attribute functions take char* where they mean const char*.
char* Text(const char* text) { return const_cast<char*>(text); }

void SetGraphAttribute(Agraph_t* graph, const char* name, const char* value) {
  agattr(graph, AGRAPH, Text(name), Text(value));
}

// One layout run: its own context and graph, freed on every path out.
class GraphvizRun {
 public:
  GraphvizRun() : context_(gvContext()), graph_(agopen(Text("net"), Agdirected, nullptr)) {}
  ~GraphvizRun() {
    if (laidOut_) gvFreeLayout(context_, graph_);
    agclose(graph_);
    gvFreeContext(context_);
  }
  GraphvizRun(const GraphvizRun&) = delete;
  GraphvizRun& operator=(const GraphvizRun&) = delete;

  Agraph_t* Graph() const { return graph_; }
  bool Run() { return laidOut_ = gvLayout(context_, graph_, "dot") == 0; }

 private:
  GVC_t* context_;
  Agraph_t* graph_;
  bool laidOut_ = false;
};

void SetUpGraph(Agraph_t* graph) {
  SetGraphAttribute(graph, "nodesep", kNodeSeparation);
  SetGraphAttribute(graph, "ranksep", kRankSeparation);
  SetGraphAttribute(graph, "splines", "polyline");
  agattr(graph, AGNODE, Text("shape"), Text("box"));
  agattr(graph, AGNODE, Text("fixedsize"), Text("true"));
  agattr(graph, AGNODE, Text("label"), Text(""));
  agattr(graph, AGNODE, Text("width"), Text("0.5"));
  agattr(graph, AGNODE, Text("height"), Text("0.5"));
}

std::vector<Agnode_t*> AddNodes(Agraph_t* graph, const std::vector<LayoutNode>& nodes) {
  Agsym_t* width = agattr(graph, AGNODE, Text("width"), nullptr);
  Agsym_t* height = agattr(graph, AGNODE, Text("height"), nullptr);
  std::vector<Agnode_t*> added;
  added.reserve(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    Agnode_t* node = agnode(graph, Text(std::to_string(i).c_str()), 1);
    agxset(node, width, Text(Inches(nodes[i].width).c_str()));
    agxset(node, height, Text(Inches(nodes[i].height).c_str()));
    added.push_back(node);
  }
  return added;
}

double Distance(pointf a, pointf b) { return std::hypot(a.x - b.x, a.y - b.y); }

// How far `p` lies from the line through `a` and `b`.
double OffLine(pointf p, pointf a, pointf b) {
  const double length = Distance(a, b);
  if (length == 0) return Distance(p, a);
  return std::abs((b.x - a.x) * (a.y - p.y) - (a.x - p.x) * (b.y - a.y)) / length;
}

// The corners of a routed edge, from its tail to its head. A polyline route
// is a chain of cubic pieces whose every third point is a corner; of those
// only the ones that really turn the route are kept.
std::vector<pointf> Corners(Agedge_t* edge) {
  std::vector<pointf> corners;
  const splines* route = ED_spl(edge);
  if (route == nullptr || route->size == 0) return corners;
  const bezier& piece = route->list[0];
  for (int i = 3; i + 3 < piece.size; i += 3) {
    const pointf corner = piece.list[i];
    const pointf before = corners.empty() ? piece.list[0] : corners.back();
    const pointf after = piece.list[i + 3];
    if (OffLine(corner, before, after) >= kStraightEnough) corners.push_back(corner);
  }
  // Graphviz may route an edge it reversed to break a cycle from head to tail.
  if (!corners.empty() && Distance(piece.list[0], ND_coord(aghead(edge))) < Distance(piece.list[0], ND_coord(agtail(edge)))) {
    std::vector<pointf> reversed(corners.rbegin(), corners.rend());
    corners.swap(reversed);
  }
  return corners;
}

// Graphviz's y grows upwards; the canvas's grows downwards.
class CanvasPlacement {
 public:
  explicit CanvasPlacement(Agraph_t* graph) : box_(GD_bb(graph)) {}
  LayoutPoint operator()(pointf p) const {
    return {Snapped(kMargin + p.x - box_.LL.x), Snapped(kMargin + box_.UR.y - p.y)};
  }

 private:
  boxf box_;
};

std::vector<LayoutPoint> SnappedBends(Agedge_t* edge, const CanvasPlacement& place) {
  std::vector<LayoutPoint> bends;
  for (const pointf corner : Corners(edge)) {
    const LayoutPoint point = place(corner);
    if (bends.empty() || bends.back().x != point.x || bends.back().y != point.y) bends.push_back(point);
  }
  return bends;
}

// Graphviz reports what it thinks of the graph on standard error; the import
// has nothing to learn from it.
int Silence(char*) { return 0; }

}  // namespace

Layout LayOut(const std::vector<LayoutNode>& nodes, const std::vector<LayoutArc>& arcs) {
  const agusererrf previousReporter = agseterrf(Silence);
  GraphvizRun run;
  Agraph_t* graph = run.Graph();
  SetUpGraph(graph);
  const std::vector<Agnode_t*> added = AddNodes(graph, nodes);
  std::vector<Agedge_t*> edges;
  edges.reserve(arcs.size());
  for (const LayoutArc& arc : arcs) edges.push_back(agedge(graph, added.at(arc.source), added.at(arc.target), nullptr, 1));
  const bool laidOut = run.Run();
  agseterrf(previousReporter);
  if (!laidOut) return {};

  const CanvasPlacement place(graph);
  Layout layout;
  layout.centres.reserve(nodes.size());
  for (Agnode_t* node : added) layout.centres.push_back(place(ND_coord(node)));
  layout.bends.reserve(arcs.size());
  for (Agedge_t* edge : edges) layout.bends.push_back(SnappedBends(edge, place));
  return layout;
}

}  // namespace tessaly::pnml
