#pragma once

// The net file element of each object of an imported P/T net: what the net
// file would hold for it had the editor drawn it. The objects are made from
// these elements by the objects' own reading, so that an imported net is
// exactly the net of that file.

#include "pnml/PlaceTransitionNet.h"

namespace tessaly::xml {
class TvelXMLNode;
}

namespace tessaly::pnml {

// A discrete place of the node's marking, or a timed transition of rate 1,
// at the node's centre in the editor's size.
xml::TvelXMLNode& AddNodeElement(xml::TvelXMLNode& parent, const PtNode& node);
// A normal arc of the arc's weight from border to border of its nodes, with
// a corner at every bend and a handle halfway between neighbours.
xml::TvelXMLNode& AddArcElement(xml::TvelXMLNode& parent, const PlaceTransitionNet& net, const PtArc& arc);

}  // namespace tessaly::pnml
