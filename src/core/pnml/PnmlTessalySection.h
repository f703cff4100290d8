#pragma once

// Our own toolspecific element of a PNML net: the whole net file, which is
// what Tessaly reads back instead of the place/transition skeleton, and the
// PNML id and name of each of its objects, so that a net that came from
// another tool keeps that tool's ids through Tessaly.

#include <optional>
#include <string>

#include "pnml/PnmlIdentities.h"

namespace pugi {
class xml_node;
}

namespace tessaly::pnml {

void WriteToolSpecific(pugi::xml_node netElement, const PnmlNet& net);
// The net our toolspecific element in the PNML <net> carries, if it has one.
std::optional<PnmlNet> ReadToolSpecific(const pugi::xml_node& netElement);

}  // namespace tessaly::pnml
