/*
 * Turns the P- and T-invariant matrices into the three property lines. A column-coverage test
 * shared by boundedness and liveness asks whether some invariant row is non-zero on that place or
 * transition; reinitialisability applies the same per-column test only to marked places.
 */
#include "analysis/invariants/InvariantProperties.h"

#include <algorithm>
#include <cstddef>

#include "text/NumberFormat.h"

namespace tessaly::invariants {

namespace {

// Some row has a non-zero entry in column c.
bool Covered(const T2DMatrix& m, int c) {
  for (int r = 0; r < m.Rows(); ++r) {
    if (m.Get(r, c) != 0) return true;
  }
  return false;
}

bool EveryColumnCovered(const T2DMatrix& m) {
  for (int c = 0; c < m.Cols(); ++c) {
    if (!Covered(m, c)) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> PropertyLines(const T2DMatrix& pInvariants, bool pFound, const T2DMatrix& tInvariants,
                                       bool tFound, const std::vector<double>& initialTokens) {
  std::vector<std::string> lines;
  // Without found P-invariants the net is never reported bounded, whatever D(P) holds.
  const bool bounded = pFound && EveryColumnCovered(pInvariants);
  if (bounded) {
    // K is the largest weighted token sum over the rows, e.g. a row (1, 2) with tokens (3, 1)
    // gives 1*3 + 2*1 = 5.
    double k = -1;
    for (int r = 0; r < pInvariants.Rows(); ++r) {
      double sum = 0;
      for (int c = 0; c < pInvariants.Cols(); ++c) {
        // A column past the end of the token list counts as an unmarked place.
        const double tokens = static_cast<std::size_t>(c) < initialTokens.size() ? initialTokens[static_cast<std::size_t>(c)] : 0;
        sum += pInvariants.Get(r, c) * tokens;
      }
      k = std::max(k, sum);
    }
    lines.push_back("The Net is Bounded, K=" + text::FormatGeneral(k) + " !");
  } else {
    lines.push_back("The Net is Not Bounded !");
  }

  // Liveness also needs boundedness, so an unbounded net is always reported dead.
  const bool live = tFound && EveryColumnCovered(tInvariants) && bounded;
  lines.push_back(live ? "The Net is Live !" : "The Net is Dead !");

  // An unmarked place needs no cover; without found P-invariants the net is never reinitialisable.
  bool reinitialisable = pFound;
  for (std::size_t c = 0; reinitialisable && c < initialTokens.size(); ++c) {
    if (initialTokens[c] != 0 && !Covered(pInvariants, static_cast<int>(c))) reinitialisable = false;
  }
  lines.push_back(reinitialisable ? "The Net is Reinitialisible !" : "The Net is Not Reinitialisible !");
  return lines;
}

}  // namespace tessaly::invariants
