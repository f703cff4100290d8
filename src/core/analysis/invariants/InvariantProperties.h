#pragma once

#include <string>
#include <vector>

#include "analysis/invariants/T2DMatrix.h"

namespace tessaly::invariants {

// The three property lines below the grid, from the P-invariants D(P), the
// T-invariants D(T), whether each was found, and the initial tokens (one per
// column of D(P)):
//   boundedness: "The Net is Bounded, K=<K> !" when every place is covered
//     by a P-invariant, K being the greatest weighted token sum of an
//     invariant; otherwise "The Net is Not Bounded !";
//   liveness: "The Net is Live !" when every transition is covered by a
//     T-invariant and the net is bounded; otherwise "The Net is Dead !";
//   reinitialisability: "The Net is Reinitialisible !" when every marked
//     place is covered by a P-invariant; otherwise
//     "The Net is Not Reinitialisible !".
std::vector<std::string> PropertyLines(const T2DMatrix& pInvariants, bool pFound, const T2DMatrix& tInvariants,
                                       bool tFound, const std::vector<double>& initialTokens);

}  // namespace tessaly::invariants
