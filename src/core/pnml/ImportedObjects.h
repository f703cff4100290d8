#pragma once

// Making the objects of an imported P/T net straight from what the PNML file
// held, without writing its net file text and reading it back: the same
// objects, with the same properties, as that read would give.

#include "pnml/PlaceTransitionNet.h"

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::pnml {

// Replaces the document's net by the net's objects, in the net's order (the
// nodes, then the arcs), each keeping its PNML id and name; the net is then
// drawn anew, as after opening a file. Throws what an object throws while
// reading itself, as the net file reader does ("'x' is not a valid integer
// value" for a marking beyond what a place holds); a document that held a
// net then holds it still, an empty one stays empty.
void BuildImportedNet(model::TKelDesigner& document, const PlaceTransitionNet& net);

}  // namespace tessaly::pnml
