#include "analysis/performance/NestedDissection.h"

#include <algorithm>
#include <cstdint>

namespace tessaly::performance {
namespace {

// Pieces this small are eaten whole: cutting them saves less than it costs.
constexpr std::size_t kLeafSize = 16;

struct Dissector {
  const SymmetricPattern& g;
  std::vector<int> label;  // the piece a vertex belongs to while unordered; -1 once placed
  std::vector<int> level;  // breadth-first level within the current piece
  std::vector<int> queue;
  int nextLabel = 0;

  explicit Dissector(const SymmetricPattern& pattern)
      : g(pattern), label(static_cast<std::size_t>(pattern.n), 0), level(static_cast<std::size_t>(pattern.n), -1) {}

  int Degree(int v) const { return static_cast<int>(g.start[v + 1] - g.start[v]); }

  // Breadth-first levels from root within the piece `piece`; the reached
  // vertices are left in `queue` in visiting order. Returns the level count.
  int Levels(int root, int piece) {
    queue.clear();
    queue.push_back(root);
    level[root] = 0;
    int depth = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const int v = queue[head];
      for (std::int64_t p = g.start[v]; p < g.start[v + 1]; ++p) {
        const int w = g.adjacent[p];
        if (label[w] == piece && level[w] < 0) {
          level[w] = level[v] + 1;
          depth = std::max(depth, level[w]);
          queue.push_back(w);
        }
      }
    }
    return depth + 1;
  }
  void ClearLevels() {
    for (int v : queue) level[v] = -1;
  }

  // A vertex of (nearly) greatest eccentricity, by repeated searches from the
  // thinnest vertex of the last level (George and Liu).
  int FarVertex(int start, int piece) {
    int root = start, depth = Levels(root, piece);
    for (int round = 0; round < 8; ++round) {
      int candidate = -1;
      for (auto it = queue.rbegin(); it != queue.rend() && level[*it] == depth - 1; ++it)
        if (candidate < 0 || Degree(*it) < Degree(candidate)) candidate = *it;
      ClearLevels();
      const int candidateDepth = Levels(candidate, piece);
      ClearLevels();
      if (candidateDepth <= depth) break;
      root = candidate;
      depth = candidateDepth;
      Levels(root, piece);
    }
    ClearLevels();
    return root;
  }

  std::vector<int> Order() {
    const int n = g.n;
    std::vector<int> order(static_cast<std::size_t>(n));
    int back = n;  // positions back .. n-1 are taken
    auto place = [&](int v) {
      order[--back] = v;
      label[v] = -1;
    };
    // Pieces waiting to be ordered; each fills the positions just before the
    // ones taken so far, so a piece's vertices end up contiguous.
    std::vector<std::pair<int, std::vector<int>>> pieces;
    if (n > 0) {
      std::vector<int> all(static_cast<std::size_t>(n));
      for (int v = 0; v < n; ++v) all[v] = v;
      pieces.emplace_back(0, std::move(all));
      nextLabel = 1;
    }
    while (!pieces.empty()) {
      auto [piece, vertices] = std::move(pieces.back());
      pieces.pop_back();
      if (vertices.size() <= kLeafSize) {
        for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) place(*it);
        continue;
      }
      // Split off what the search does not reach: each component is its own piece.
      Levels(vertices.front(), piece);
      if (queue.size() < vertices.size()) {
        const int reached = nextLabel++, rest = nextLabel++;
        std::vector<int> inside, outside;
        for (int v : queue) label[v] = reached;
        for (int v : vertices) {
          if (label[v] == reached) {
            inside.push_back(v);
          } else {
            label[v] = rest;
            outside.push_back(v);
          }
        }
        ClearLevels();
        pieces.emplace_back(rest, std::move(outside));
        pieces.emplace_back(reached, std::move(inside));
        continue;
      }
      ClearLevels();

      const int root = FarVertex(vertices.front(), piece);
      const int depth = Levels(root, piece);
      std::vector<std::size_t> width(static_cast<std::size_t>(depth), 0);
      for (int v : queue) ++width[level[v]];
      // The thinnest level that leaves at least a fifth of the piece on each
      // side; failing that, the level that holds the middle vertex.
      const std::size_t total = vertices.size();
      int cut = -1;
      std::size_t before = 0, middle = 0;
      for (int l = 0; l < depth; ++l) {
        const std::size_t after = total - before - width[l];
        if (l > 0 && l < depth - 1 && 5 * before >= total && 5 * after >= total &&
            (cut < 0 || width[l] < width[cut]))
          cut = l;
        if (before < (total + 1) / 2) middle = static_cast<std::size_t>(l);
        before += width[l];
      }
      if (cut < 0) cut = static_cast<int>(middle);
      if (depth < 3 || cut == 0 || cut == depth - 1) {
        // Nearly a clique: no cut helps.
        ClearLevels();
        for (auto it = vertices.rbegin(); it != vertices.rend(); ++it) place(*it);
        continue;
      }
      const int low = nextLabel++, high = nextLabel++;
      std::vector<int> lowSide, highSide, separator;
      for (int v : vertices) {
        if (level[v] < cut) {
          lowSide.push_back(v);
        } else if (level[v] > cut) {
          highSide.push_back(v);
        } else {
          // A cut vertex without a neighbour beyond the cut separates nothing.
          bool touchesHigh = false;
          for (std::int64_t p = g.start[v]; p < g.start[v + 1] && !touchesHigh; ++p)
            touchesHigh = label[g.adjacent[p]] == piece && level[g.adjacent[p]] == cut + 1;
          (touchesHigh ? separator : lowSide).push_back(v);
        }
      }
      ClearLevels();
      for (int v : lowSide) label[v] = low;
      for (int v : highSide) label[v] = high;
      for (auto it = separator.rbegin(); it != separator.rend(); ++it) place(*it);
      pieces.emplace_back(high, std::move(highSide));
      pieces.emplace_back(low, std::move(lowSide));
    }
    return order;
  }
};

}  // namespace

std::vector<int> NestedDissectionOrder(const SymmetricPattern& g) { return Dissector(g).Order(); }

}  // namespace tessaly::performance
