#pragma once

#include <vector>

#include "analysis/performance/SymmetricPattern.h"

namespace tessaly::performance {

// A fill-reducing elimination order of a symmetric pattern by nested
// dissection: a connected piece is cut along the middle level of a
// breadth-first search from a far vertex, both halves are ordered first and
// the cut last, so the elimination of one half never fills into the other.
// Returns order[position] = vertex.
std::vector<int> NestedDissectionOrder(const SymmetricPattern& g);

}  // namespace tessaly::performance
