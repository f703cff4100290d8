#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "analysis/performance/MarkovChain.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

// B = L U without pivoting, B square of size n, its rows and columns taken in
// a given order. L is unit lower triangular, U upper triangular, and both
// share the pattern of the Cholesky factor of B + B^T: column j of L and row j
// of U hold the same positions, so they are kept side by side. Positions are
// in elimination order (position 0 is eliminated first).
struct SparseLUFactors {
  int n = 0;
  std::vector<int> order;     // order[position] = original row/column
  std::vector<int> position;  // the inverse
  std::vector<std::int64_t> start;  // column j of L / row j of U: start[j] .. start[j+1]-1
  std::vector<std::int32_t> index;  // the row of L / column of U, ascending
  std::vector<double> lower;        // L[index][j]
  std::vector<double> upper;        // U[j][index]
  std::vector<double> pivot;        // U[j][j]

  std::size_t Entries() const { return index.size(); }
};

enum class FactorOutcome { Factored, ZeroPivot, OutOfMemory, Stopped };

// Factors the leading n x n block of a matrix given both by rows and by
// columns (entries at an index >= n are left out), its diagonal apart.
// Elimination order `order` (a permutation of 0..n-1). A pivot that is zero
// or not finite, or that cancels to within rounding of nothing against the
// original diagonal, ends with ZeroPivot. When L and U would need more than
// `memoryBudget` bytes, nothing is allocated and the outcome is OutOfMemory.
// Progress: events now and then between columns, where a stop is seen.
FactorOutcome FactorWithoutPivoting(const CompressedRows& byRows, const CompressedRows& byColumns,
                                    const std::vector<double>& diagonal, int n, std::vector<int> order,
                                    std::size_t memoryBudget, Progress& progress, SparseLUFactors& factors);

// The bytes that L and U take for `entries` off-diagonal positions of n rows.
std::size_t FactorBytes(std::size_t entries, int n);

}  // namespace tessaly::performance
