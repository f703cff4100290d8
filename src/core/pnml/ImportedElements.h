#pragma once

// The net file element of each object of an imported P/T net: what the net
// file would hold for it had the editor drawn it, and the geometry it holds.
// The net file text of an imported net is written from these elements; the
// import gives the objects the same properties through their setters
// (ImportedObjects.h), so that an imported net is exactly the net of that
// text.

#include <vector>

#include "pnml/PlaceTransitionNet.h"

namespace tessaly::xml {
class TvelXMLNode;
}

namespace tessaly::pnml {

// Where an object stands, in whole model units, as its net file writes it.
struct ObjectBox {
  Point topLeft;
  Point size;
};

// A point of an arc's route: an end or a corner, or a handle between two.
struct RoutePoint {
  Point at;
  bool corner = true;
};

// The value rounded to a whole number of model units, as the file keeps it.
double WholeUnits(double value);

// The node at its centre in the editor's size.
ObjectBox NodeBox(const PtNode& node);
// The arc's route as the editor keeps it (end, handle, corner, handle, ...,
// end, each handle halfway between its neighbours, the ends on the nodes'
// borders), in `route`, which is reused from arc to arc.
void ArcRoute(const PlaceTransitionNet& net, const PtArc& arc, std::vector<RoutePoint>& route);
// The box around every point of the route.
ObjectBox RouteBox(const std::vector<RoutePoint>& route);

// A discrete place of the node's marking, or a timed transition of rate 1,
// at the node's centre in the editor's size.
xml::TvelXMLNode& AddNodeElement(xml::TvelXMLNode& parent, const PtNode& node);
// A normal arc of the arc's weight from border to border of its nodes, with
// a corner at every bend and a handle halfway between neighbours.
xml::TvelXMLNode& AddArcElement(xml::TvelXMLNode& parent, const PlaceTransitionNet& net, const PtArc& arc);

}  // namespace tessaly::pnml
