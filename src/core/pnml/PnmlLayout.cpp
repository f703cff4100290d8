#include "pnml/PnmlLayout.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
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
// The room left of and above the drawing, and between the pieces of a big net.
constexpr double kMargin = 60;

// dot's cost grows faster than the net: ranking, crossing reduction, placing
// and routing each take longer per node the more nodes there are, whatever
// the iteration limits (a band of 10,000 nodes and 40,000 arcs takes minutes
// in one piece). A net of more than kWholeNetLimit nodes is therefore cut into
// connected pieces of at most kPieceSize nodes, each laid out on its own and
// set side by side in rows; the arcs between pieces are drawn straight.
constexpr std::size_t kWholeNetLimit = 200;
constexpr std::size_t kPieceSize = 30;
// One pass of network simplex per node for ranking and for placing, and a
// fifth of the usual crossing-reduction passes: the layers and the order
// within them come out nearly as good, in a fraction of the time.
constexpr const char* kSimplexLimit = "1";
constexpr const char* kCrossingLimit = "0.2";

// A bend that leaves the straight line between its neighbours by less than
// this is no bend worth a pivot point.
constexpr double kStraightEnough = 8;

double Snapped(double value) {
  return kCanvasGrid * static_cast<double>(formula::RoundHalfEven(value / kCanvasGrid));
}

std::string Inches(double units) { return std::to_string(units / kPointsPerInch); }

// Graphviz's attribute functions take char* where they mean const char*.
char* Text(const char* text) { return const_cast<char*>(text); }

// A set of nodes joined by arcs, laid out together.
struct Piece {
  std::vector<std::size_t> nodes;  // indices into the net's nodes
  std::vector<std::size_t> arcs;   // indices into the net's arcs, both ends in the piece
};

// The net cut into connected pieces, each grown breadth-first from the first
// node not yet taken, so that a piece holds neighbours.
std::vector<Piece> Pieces(const std::vector<LayoutNode>& nodes, const std::vector<LayoutArc>& arcs) {
  const std::size_t pieceSize = nodes.size() <= kWholeNetLimit ? nodes.size() : kPieceSize;
  std::vector<std::vector<std::size_t>> neighbours(nodes.size());
  for (const LayoutArc& arc : arcs) {
    neighbours[arc.source].push_back(arc.target);
    neighbours[arc.target].push_back(arc.source);
  }
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::size_t> pieceOf(nodes.size(), kNone);
  std::vector<Piece> pieces;
  for (std::size_t start = 0; start < nodes.size(); ++start) {
    if (pieceOf[start] != kNone) continue;
    Piece& piece = pieces.emplace_back();
    std::deque<std::size_t> waiting{start};
    pieceOf[start] = pieces.size() - 1;
    while (!waiting.empty() && piece.nodes.size() < pieceSize) {
      const std::size_t node = waiting.front();
      waiting.pop_front();
      piece.nodes.push_back(node);
      for (const std::size_t next : neighbours[node]) {
        if (pieceOf[next] != kNone) continue;
        pieceOf[next] = pieces.size() - 1;
        waiting.push_back(next);
      }
    }
    // Nodes reached but not taken go back for a later piece.
    for (const std::size_t node : waiting) pieceOf[node] = kNone;
  }
  for (std::size_t a = 0; a < arcs.size(); ++a) {
    const std::size_t piece = pieceOf[arcs[a].source];
    if (piece == pieceOf[arcs[a].target]) pieces[piece].arcs.push_back(a);
  }
  return pieces;
}

// Graphviz keeps state of its own for the whole process (the error reporter
// among it), so one layout runs at a time. And every context it makes keeps
// a few kilobytes it never gives back (the text of its plugin configuration):
// a context for each layout leaked that much each time, which a long session
// of imports adds up. One context serves every layout of the process.
class SharedGraphviz {
 public:
  static SharedGraphviz& Get() {
    static SharedGraphviz shared;
    return shared;
  }
  SharedGraphviz(const SharedGraphviz&) = delete;
  SharedGraphviz& operator=(const SharedGraphviz&) = delete;

  GVC_t* Context() const { return context_; }
  std::mutex& Lock() { return lock_; }

 private:
  SharedGraphviz() : context_(gvContext()) {}
  ~SharedGraphviz() { gvFreeContext(context_); }

  GVC_t* context_;
  std::mutex lock_;
};

// One graph laid out by dot, freed with its layout.
class GraphvizGraph {
 public:
  explicit GraphvizGraph(GVC_t* context)
      : context_(context), graph_(agopen(Text("piece"), Agdirected, nullptr)) {}
  ~GraphvizGraph() {
    if (laidOut_) gvFreeLayout(context_, graph_);
    agclose(graph_);
  }
  GraphvizGraph(const GraphvizGraph&) = delete;
  GraphvizGraph& operator=(const GraphvizGraph&) = delete;

  Agraph_t* get() const { return graph_; }
  bool LayOut() { return laidOut_ = gvLayout(context_, graph_, "dot") == 0; }

 private:
  GVC_t* context_;
  Agraph_t* graph_;
  bool laidOut_ = false;
};

void SetUpGraph(Agraph_t* graph) {
  const auto set = [graph](const char* name, const char* value) {
    agattr(graph, AGRAPH, Text(name), Text(value));
  };
  set("nodesep", kNodeSeparation);
  set("ranksep", kRankSeparation);
  set("splines", "polyline");
  set("nslimit", kSimplexLimit);
  set("nslimit1", kSimplexLimit);
  set("mclimit", kCrossingLimit);
  agattr(graph, AGNODE, Text("shape"), Text("box"));
  agattr(graph, AGNODE, Text("fixedsize"), Text("true"));
  agattr(graph, AGNODE, Text("label"), Text(""));
  agattr(graph, AGNODE, Text("width"), Text("0.5"));
  agattr(graph, AGNODE, Text("height"), Text("0.5"));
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
  const bezier& curve = route->list[0];
  for (int i = 3; i + 3 < curve.size; i += 3) {
    const pointf corner = curve.list[i];
    const pointf before = corners.empty() ? curve.list[0] : corners.back();
    if (OffLine(corner, before, curve.list[i + 3]) >= kStraightEnough) corners.push_back(corner);
  }
  // Graphviz may route an edge it reversed to break a cycle from head to tail.
  if (Distance(curve.list[0], ND_coord(aghead(edge))) < Distance(curve.list[0], ND_coord(agtail(edge)))) {
    std::reverse(corners.begin(), corners.end());
  }
  return corners;
}

// A piece's drawing, its top left corner at (0, 0) and every point snapped.
struct PieceDrawing {
  std::vector<LayoutPoint> centres;             // per node of the piece
  std::vector<std::vector<LayoutPoint>> bends;  // per arc of the piece
  double width = 0;
  double height = 0;
};

// Graphviz's y grows upwards; the canvas's grows downwards.
class CanvasPlacement {
 public:
  explicit CanvasPlacement(Agraph_t* graph) : box_(GD_bb(graph)) {}
  LayoutPoint operator()(pointf p) const { return {Snapped(p.x - box_.LL.x), Snapped(box_.UR.y - p.y)}; }
  double Width() const { return box_.UR.x - box_.LL.x; }
  double Height() const { return box_.UR.y - box_.LL.y; }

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

bool DrawPiece(GVC_t* context, const Piece& piece, const std::vector<LayoutNode>& nodes,
               const std::vector<LayoutArc>& arcs, PieceDrawing& drawing) {
  GraphvizGraph graph(context);
  SetUpGraph(graph.get());
  Agsym_t* width = agattr(graph.get(), AGNODE, Text("width"), nullptr);
  Agsym_t* height = agattr(graph.get(), AGNODE, Text("height"), nullptr);
  std::vector<Agnode_t*> added(nodes.size(), nullptr);
  for (const std::size_t n : piece.nodes) {
    added[n] = agnode(graph.get(), Text(std::to_string(n).c_str()), 1);
    agxset(added[n], width, Text(Inches(nodes[n].width).c_str()));
    agxset(added[n], height, Text(Inches(nodes[n].height).c_str()));
  }
  std::vector<Agedge_t*> edges;
  edges.reserve(piece.arcs.size());
  for (const std::size_t a : piece.arcs) {
    edges.push_back(agedge(graph.get(), added[arcs[a].source], added[arcs[a].target], nullptr, 1));
  }
  if (!graph.LayOut()) return false;

  const CanvasPlacement place(graph.get());
  for (const std::size_t n : piece.nodes) drawing.centres.push_back(place(ND_coord(added[n])));
  for (Agedge_t* edge : edges) drawing.bends.push_back(SnappedBends(edge, place));
  drawing.width = place.Width();
  drawing.height = place.Height();
  return true;
}

// Where each piece goes: rows of pieces, left to right, a new row when the
// drawing would grow wider than it is tall.
std::vector<LayoutPoint> PieceCorners(const std::vector<PieceDrawing>& drawings) {
  double area = 0;
  double widest = 0;
  for (const PieceDrawing& drawing : drawings) {
    area += (drawing.width + kMargin) * (drawing.height + kMargin);
    widest = std::max(widest, drawing.width);
  }
  const double rowWidth = std::max(widest, std::sqrt(area));
  std::vector<LayoutPoint> corners;
  LayoutPoint next{kMargin, kMargin};
  double rowHeight = 0;
  for (const PieceDrawing& drawing : drawings) {
    if (next.x > kMargin && next.x + drawing.width > kMargin + rowWidth) {
      next = {kMargin, next.y + rowHeight + kMargin};
      rowHeight = 0;
    }
    corners.push_back({Snapped(next.x), Snapped(next.y)});
    next.x += drawing.width + kMargin;
    rowHeight = std::max(rowHeight, drawing.height);
  }
  return corners;
}

// Graphviz reports what it thinks of the graph on standard error; the import
// has nothing to learn from it.
int Silence(char*) { return 0; }

}  // namespace

Layout LayOut(const std::vector<LayoutNode>& nodes, const std::vector<LayoutArc>& arcs) {
  const std::vector<Piece> pieces = Pieces(nodes, arcs);
  std::vector<PieceDrawing> drawings(pieces.size());
  {
    SharedGraphviz& graphviz = SharedGraphviz::Get();
    const std::lock_guard<std::mutex> oneAtATime(graphviz.Lock());
    const agusererrf previousReporter = agseterrf(Silence);
    bool laidOut = true;
    for (std::size_t p = 0; p < pieces.size() && laidOut; ++p) {
      laidOut = DrawPiece(graphviz.Context(), pieces[p], nodes, arcs, drawings[p]);
    }
    agseterrf(previousReporter);
    if (!laidOut) return {};
  }

  Layout layout;
  layout.centres.resize(nodes.size());
  layout.bends.resize(arcs.size());
  const std::vector<LayoutPoint> corners = PieceCorners(drawings);
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const auto moved = [corner = corners[p]](LayoutPoint point) {
      return LayoutPoint{corner.x + point.x, corner.y + point.y};
    };
    for (std::size_t i = 0; i < pieces[p].nodes.size(); ++i) {
      layout.centres[pieces[p].nodes[i]] = moved(drawings[p].centres[i]);
    }
    for (std::size_t i = 0; i < pieces[p].arcs.size(); ++i) {
      std::vector<LayoutPoint>& bends = layout.bends[pieces[p].arcs[i]];
      for (const LayoutPoint& bend : drawings[p].bends[i]) bends.push_back(moved(bend));
    }
  }
  return layout;
}

}  // namespace tessaly::pnml
