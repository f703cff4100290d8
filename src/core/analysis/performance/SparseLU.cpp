#include "analysis/performance/SparseLU.h"

#include <cfloat>
#include <cmath>
#include <new>

#include "host/Progress.h"

namespace tessaly::performance {
namespace {

// A pivot within this fraction of the original diagonal is taken for zero:
// it is what is left when the balance equations eliminated so far close on
// themselves (a set of markings that cannot be left), where exact arithmetic
// gives 0 and floating point a rounding residue.
constexpr double kPivotTolerance = 64 * DBL_EPSILON;

// Columns between two looks at the event queue.
constexpr int kColumnsPerEvent = 256;

// The elimination tree of a symmetric pattern given in elimination order
// (Liu's algorithm with path compression); -1 marks a root.
template <typename EachLowerNeighbour>
std::vector<int> EliminationTree(int n, EachLowerNeighbour&& eachLowerNeighbour) {
  std::vector<int> parent(static_cast<std::size_t>(n), -1), ancestor(static_cast<std::size_t>(n), -1);
  for (int k = 0; k < n; ++k) {
    eachLowerNeighbour(k, [&](int i) {
      while (i != -1 && i < k) {
        const int next = ancestor[i];
        ancestor[i] = k;
        if (next == -1) parent[i] = k;
        i = next;
      }
    });
  }
  return parent;
}

// The pattern of row k of L: the vertices reached from row k's neighbours
// below k by climbing the tree up to k, written to stack[top..n-1] in an order
// where every vertex comes after those it depends on. Returns top.
template <typename EachLowerNeighbour>
int RowPattern(int k, const std::vector<int>& parent, std::vector<int>& mark, std::vector<int>& stack,
               EachLowerNeighbour&& eachLowerNeighbour) {
  const int n = static_cast<int>(parent.size());
  int top = n;
  mark[k] = k;
  eachLowerNeighbour(k, [&](int i) {
    int length = 0;
    for (; mark[i] != k; i = parent[i]) {
      stack[length++] = i;
      mark[i] = k;
    }
    while (length > 0) stack[--top] = stack[--length];
  });
  return top;
}

}  // namespace

std::size_t FactorBytes(std::size_t entries, int n) {
  return entries * (sizeof(std::int32_t) + 2 * sizeof(double)) +
         static_cast<std::size_t>(n) * (sizeof(std::int64_t) + 3 * sizeof(double) + 6 * sizeof(int));
}

FactorOutcome FactorWithoutPivoting(const CompressedRows& byRows, const CompressedRows& byColumns,
                                    const std::vector<double>& diagonal, int n, std::vector<int> order,
                                    std::size_t memoryBudget, Progress& progress, SparseLUFactors& f) {
  try {
    f = SparseLUFactors{};
    f.n = n;
    f.position.assign(static_cast<std::size_t>(n), 0);
    for (int k = 0; k < n; ++k) f.position[order[k]] = k;
    f.order = std::move(order);

    // Neighbours of position k (in B + B^T) at positions below k.
    auto eachLowerNeighbour = [&](int k, auto&& visit) {
      const int original = f.order[k];
      for (const CompressedRows* m : {&byRows, &byColumns})
        for (std::int64_t p = m->rowStart[original]; p < m->rowStart[original + 1]; ++p)
          if (const int c = m->column[p]; c < n)
            if (const int j = f.position[c]; j < k) visit(j);
    };

    const std::vector<int> parent = EliminationTree(n, eachLowerNeighbour);
    std::vector<int> mark(static_cast<std::size_t>(n), -1), stack(static_cast<std::size_t>(n));

    // Count the entries of every column before allocating any of them, and
    // stop counting once they are over the budget: on a chain far too large
    // the whole count costs many times the elimination that would fit.
    std::vector<std::int64_t> count(static_cast<std::size_t>(n) + 1, 0);
    std::size_t entries = 0;
    for (int k = 0; k < n; ++k) {
      const int top = RowPattern(k, parent, mark, stack, eachLowerNeighbour);
      for (int t = top; t < n; ++t) ++count[stack[t] + 1];
      entries += static_cast<std::size_t>(n - top);
      if (FactorBytes(entries, n) > memoryBudget) return FactorOutcome::OutOfMemory;
    }
    for (int j = 0; j < n; ++j) count[j + 1] += count[j];

    f.start = std::move(count);
    f.index.resize(entries);
    f.lower.resize(entries);
    f.upper.resize(entries);
    f.pivot.assign(static_cast<std::size_t>(n), 0.0);
    std::vector<std::int64_t> fill(f.start.begin(), f.start.end() - 1);
    std::vector<double> u(static_cast<std::size_t>(n), 0.0), l(static_cast<std::size_t>(n), 0.0);
    std::fill(mark.begin(), mark.end(), -1);

    // Up-looking: step k forms row k of L and column k of U from the
    // columns and rows already made, then the pivot U[k][k].
    for (int k = 0; k < n; ++k) {
      if (k % kColumnsPerEvent == kColumnsPerEvent - 1) {
        progress.ProcessEvents();
        if (progress.StopRequested()) return FactorOutcome::Stopped;
      }
      const int top = RowPattern(k, parent, mark, stack, eachLowerNeighbour);
      const int original = f.order[k];
      // Column k of B above the diagonal (B[j][k]), row k left of it (B[k][j]).
      for (std::int64_t p = byColumns.rowStart[original]; p < byColumns.rowStart[original + 1]; ++p)
        if (const int r = byColumns.column[p]; r < n)
          if (const int j = f.position[r]; j < k) u[j] += byColumns.value[p];
      for (std::int64_t p = byRows.rowStart[original]; p < byRows.rowStart[original + 1]; ++p)
        if (const int c = byRows.column[p]; c < n)
          if (const int j = f.position[c]; j < k) l[j] += byRows.value[p];
      const double a = diagonal[original];
      double d = a;
      for (int t = top; t < n; ++t) {
        const int j = stack[t];
        const double uj = u[j];
        const double lj = l[j] / f.pivot[j];
        u[j] = 0;
        l[j] = 0;
        const std::int64_t end = fill[j];
        for (std::int64_t p = f.start[j]; p < end; ++p) {
          const int i = f.index[p];
          u[i] -= f.lower[p] * uj;
          l[i] -= f.upper[p] * lj;
        }
        d -= lj * uj;
        f.index[end] = k;
        f.lower[end] = lj;
        f.upper[end] = uj;
        fill[j] = end + 1;
      }
      if (!std::isfinite(d) || !(std::fabs(d) > kPivotTolerance * std::fabs(a))) return FactorOutcome::ZeroPivot;
      f.pivot[k] = d;
    }
    return FactorOutcome::Factored;
  } catch (const std::bad_alloc&) {
    f = SparseLUFactors{};
    return FactorOutcome::OutOfMemory;
  }
}

}  // namespace tessaly::performance
