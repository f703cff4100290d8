#pragma once

// A PNML place/transition net as the import sees it once the file is read:
// its nodes in the file's order with their positions (laid out when the file
// gave none) and the names they want, its arcs joined to the nodes they
// connect, reference nodes followed to their end. Names are made valid and
// unique where the objects are named (see PnmlNames.h).

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::pnml {

// The sizes the editor gives a new place and transition, in pixels.
constexpr double kPlaceSize = 30;
constexpr double kTransitionWidth = 30;
constexpr double kTransitionHeight = 10;

struct Point {
  double x = 0;
  double y = 0;
};

enum class NodeKind { Place, Transition };

struct PtNode {
  NodeKind kind = NodeKind::Place;
  std::string id;     // the PNML id
  std::string name;   // the name it wants (its PNML name, else its id); then its object name
  std::string label;    // the PNML name as written, kept for export
  Point centre;
  bool placed = false;
  long long marking = 0;
};

struct PtArc {
  std::string id;
  // The PNML ids of its ends as written: views of the parsed file's texts,
  // which the reader follows to the nodes; `from` and `to` outlive them.
  std::string_view source;
  std::string_view target;
  std::string name;   // empty until named: its object name
  std::string label;  // the PNML name as written, kept for export
  long long weight = 1;
  std::vector<Point> bends;  // the route's corners between its ends
  std::size_t from = 0;      // the nodes it joins, indices into the nodes
  std::size_t to = 0;
};

struct PlaceTransitionNet {
  std::vector<PtNode> nodes;  // in the file's order
  std::vector<PtArc> arcs;
};

// Reads the <net> element; the parsed file need not outlive the result but
// for the arcs' `source` and `target`. Throws PnmlError
// for a net that is not a P/T net, a missing or duplicate id, a count that is
// not a non-negative integer, an arc to an unknown node or between two nodes
// of one kind.
PlaceTransitionNet ReadPlaceTransitionNet(const pugi::xml_node& netElement);

}  // namespace tessaly::pnml
