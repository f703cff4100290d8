#pragma once

// The yardstick for the reachability build: the smallest honest explicit
// state search over the Kanban net. Markings are 16 bytes (a token count per
// place) kept one after another; an open-addressing table of marking numbers
// finds them again; every arc is kept as a (from, to, transition) triple.
// Breadth-first, like the build it is measured against.

#include <cstdint>
#include <cstring>
#include <vector>

#include "KanbanNet.h"

namespace kanban {

struct MinimalArc {
  std::uint32_t from, to, transition;
};

struct MinimalGraph {
  std::vector<std::uint8_t> markings;  // kPlaces bytes each, in the order found
  std::vector<MinimalArc> arcs;
  std::size_t Count() const;
};

inline constexpr std::size_t kPlaces = 16;

inline std::size_t MinimalGraph::Count() const { return markings.size() / kPlaces; }

namespace detail {

inline std::uint64_t HashMarking(const std::uint8_t* marking) {
  std::uint64_t a, b;
  std::memcpy(&a, marking, 8);
  std::memcpy(&b, marking + 8, 8);
  std::uint64_t h = a * 0x9e3779b97f4a7c15ULL + b;
  h ^= h >> 32;
  h *= 0xd6e8feb86659fd93ULL;
  return h ^ (h >> 32);
}

// Marking numbers plus one (0 is an empty slot), at most half full.
class MarkingSet {
 public:
  explicit MarkingSet(const std::vector<std::uint8_t>& markings) : markings_(markings), slots_(1 << 16) {}

  // The number of the marking equal to `marking`, else -1 with `slot` set
  // where it goes.
  std::int64_t Find(const std::uint8_t* marking, std::size_t& slot) const {
    const std::size_t mask = slots_.size() - 1;
    for (slot = HashMarking(marking) & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t entry = slots_[slot];
      if (entry == 0) return -1;
      if (std::memcmp(markings_.data() + (entry - 1) * kPlaces, marking, kPlaces) == 0) return entry - 1;
    }
  }
  void Insert(std::size_t slot, std::uint32_t number) {
    slots_[slot] = number + 1;
    if (++used_ * 2 > slots_.size()) Grow();
  }

 private:
  void Grow() {
    std::vector<std::uint32_t> old(slots_.size() * 2);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint32_t entry : old) {
      if (entry == 0) continue;
      std::size_t slot = HashMarking(markings_.data() + (entry - 1) * kPlaces) & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = entry;
    }
  }

  const std::vector<std::uint8_t>& markings_;
  std::vector<std::uint32_t> slots_;
  std::size_t used_ = 0;
};

}  // namespace detail

// The reachable markings of the Kanban net with n kanbans per cell.
inline MinimalGraph MinimalSearch(int n) {
  const std::vector<Transition> transitions = Transitions();
  MinimalGraph graph;
  detail::MarkingSet set(graph.markings);
  std::uint8_t m0[kPlaces] = {};
  for (int c = 1; c <= 4; ++c) m0[Kanban(c) - 1] = static_cast<std::uint8_t>(n);
  graph.markings.insert(graph.markings.end(), m0, m0 + kPlaces);
  std::size_t slot = 0;
  set.Find(m0, slot);
  set.Insert(slot, 0);
  std::uint8_t next[kPlaces];
  for (std::size_t from = 0; from < graph.Count(); ++from) {
    for (std::size_t t = 0; t < transitions.size(); ++t) {
      const std::uint8_t* marking = graph.markings.data() + from * kPlaces;
      bool enabled = true;
      for (const int p : transitions[t].inputs) enabled = enabled && marking[p - 1] > 0;
      if (!enabled) continue;
      std::memcpy(next, marking, kPlaces);
      for (const int p : transitions[t].inputs) --next[p - 1];
      for (const int p : transitions[t].outputs) ++next[p - 1];
      std::int64_t to = set.Find(next, slot);
      if (to < 0) {
        to = static_cast<std::int64_t>(graph.Count());
        graph.markings.insert(graph.markings.end(), next, next + kPlaces);
        set.Insert(slot, static_cast<std::uint32_t>(to));
      }
      graph.arcs.push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to),
                            static_cast<std::uint32_t>(t)});
    }
  }
  return graph;
}

}  // namespace kanban
