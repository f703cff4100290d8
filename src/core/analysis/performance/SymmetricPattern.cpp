/*
 * Builds sparsity patterns from compressed-row matrices by counting sort. Each function counts
 * entries per target row, prefix-sums the counts into row starts, then scatters the entries
 * through a per-row write cursor. Transpose keeps the values. SymmetrizedLeading keeps only the
 * structure of the leading n-by-n block, records each off-diagonal entry in both directions and
 * removes duplicates.
 */
#include "analysis/performance/SymmetricPattern.h"

#include <algorithm>

namespace tessaly::performance {

CompressedRows Transpose(const CompressedRows& m) {
  CompressedRows t;
  t.rows = m.columns;
  t.columns = m.rows;
  t.rowStart.assign(static_cast<std::size_t>(m.columns) + 1, 0);
  // Counts land one slot ahead so that the next line's prefix sum turns them into row starts.
  // Columns {0, 2, 0} give counts [0, 2, 0, 1] and starts [0, 2, 2, 3].
  for (std::int32_t c : m.column) ++t.rowStart[static_cast<std::size_t>(c) + 1];
  for (int c = 0; c < m.columns; ++c) t.rowStart[c + 1] += t.rowStart[c];
  t.column.resize(m.column.size());
  t.value.resize(m.value.size());
  // next[c] is the write cursor of row c of the transpose, starting at that row's start.
  std::vector<std::int64_t> next(t.rowStart.begin(), t.rowStart.end() - 1);
  // Walking the rows in order leaves the columns of the transpose ascending.
  for (int r = 0; r < m.rows; ++r) {
    for (std::int64_t p = m.rowStart[r]; p < m.rowStart[r + 1]; ++p) {
      const std::int64_t q = next[m.column[p]]++;
      t.column[q] = r;
      t.value[q] = m.value[p];
    }
  }
  return t;
}

SymmetricPattern SymmetrizedLeading(const CompressedRows& m, int n) {
  SymmetricPattern g;
  g.n = n;
  std::vector<std::int64_t> degree(static_cast<std::size_t>(n) + 1, 0);
  auto eachEdge = [&](auto&& visit) {
    for (int r = 0; r < n; ++r)
      for (std::int64_t p = m.rowStart[r]; p < m.rowStart[r + 1]; ++p)
        if (const int c = m.column[p]; c < n && c != r) visit(r, c);
  };
  eachEdge([&](int r, int c) {
    // Each entry counts for both of its endpoints, so a pair present as both (r, c) and (c, r) is
    // counted twice.
    ++degree[r + 1];
    ++degree[c + 1];
  });
  for (int v = 0; v < n; ++v) degree[v + 1] += degree[v];
  std::vector<std::int32_t> all(static_cast<std::size_t>(degree[n]));
  std::vector<std::int64_t> next(degree.begin(), degree.end() - 1);
  eachEdge([&](int r, int c) {
    all[next[r]++] = c;
    all[next[c]++] = r;
  });
  // Sort and drop the duplicates (an arc each way between two markings).
  g.start.assign(static_cast<std::size_t>(n) + 1, 0);
  g.adjacent.reserve(all.size());
  for (int v = 0; v < n; ++v) {
    auto first = all.begin() + degree[v], last = all.begin() + degree[v + 1];
    // Sorting and then std::unique collapse those doubled entries. The discarded tail of each
    // segment is not copied, so adjacent can be shorter than all.
    std::sort(first, last);
    last = std::unique(first, last);
    g.adjacent.insert(g.adjacent.end(), first, last);
    g.start[v + 1] = static_cast<std::int64_t>(g.adjacent.size());
  }
  return g;
}

}  // namespace tessaly::performance
