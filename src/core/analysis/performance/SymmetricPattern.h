#pragma once

#include <cstdint>
#include <vector>

#include "analysis/performance/MarkovChain.h"

namespace tessaly::performance {

// The transpose of a compressed-row matrix (columns ascend in every row).
CompressedRows Transpose(const CompressedRows& m);

// An undirected graph over vertices 0..n-1 in compressed rows: the neighbours
// of v lie at start[v] .. start[v+1]-1, ascending, v itself excluded.
struct SymmetricPattern {
  int n = 0;
  std::vector<std::int64_t> start{0};
  std::vector<std::int32_t> adjacent;
};

// The pattern of M + M^T over the first n rows and columns of a square
// compressed-row matrix, the diagonal left out.
SymmetricPattern SymmetrizedLeading(const CompressedRows& m, int n);

}  // namespace tessaly::performance
