#pragma once

// Setting out a net that came without a drawing: Graphviz's layered layout,
// behind an interface that speaks only of boxes and lines, so that nothing
// else in the import sees a Graphviz type. Positions are in model units with
// the origin at the top left, nodes' centres on the canvas grid.

#include <cstddef>
#include <vector>

namespace tessaly::pnml {

struct LayoutPoint {
  double x = 0;
  double y = 0;
};

struct LayoutNode {
  double width = 0;
  double height = 0;
};

// An arc between two nodes, by their index in the node list.
struct LayoutArc {
  std::size_t source = 0;
  std::size_t target = 0;
};

struct Layout {
  std::vector<LayoutPoint> centres;  // one per node, in the node list's order
  std::vector<std::vector<LayoutPoint>>
      bends;  // one per arc: its corners between the ends, from source to target
};

// The nodes set out in layers along the arcs, none overlapping another, with
// the arcs' bends where their routes turn (a straight arc has none). Empty
// when Graphviz could not lay the net out. Graphviz keeps global state and is
// not thread-safe: call this from one thread at a time.
Layout LayOut(const std::vector<LayoutNode>& nodes, const std::vector<LayoutArc>& arcs);

// The grid the editor snaps to at 100 %, in model units.
inline constexpr double kCanvasGrid = 10;

}  // namespace tessaly::pnml
