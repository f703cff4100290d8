#pragma once

// The generator of the Kanban chain (every rate 1.0) with N kanbans per cell,
// markings in breadth-first order from the initial one (index 0), made by a
// search over the net of KanbanNet.h apart from the reachability build.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "KanbanNet.h"
#include "analysis/performance/MarkovChain.h"

namespace kanban {

inline tessaly::performance::Generator MarkovGenerator(int n) {
  const auto transitions = Transitions();
  // Four bits a place: no place ever holds more than N <= 15 tokens.
  auto tokens = [](std::uint64_t m, int place) { return static_cast<int>((m >> (4 * (place - 1))) & 0xF); };
  auto shifted = [](int place) { return std::uint64_t{1} << (4 * (place - 1)); };
  std::uint64_t initial = 0;
  for (int c = 1; c <= 4; ++c) initial += n * shifted(Kanban(c));
  std::unordered_map<std::uint64_t, int> index{{initial, 0}};
  std::vector<std::uint64_t> markings{initial};
  tessaly::performance::Generator q;
  for (std::size_t head = 0; head < markings.size(); ++head) {
    const std::uint64_t m = markings[head];
    std::map<int, double> row;
    double out = 0;
    for (const auto& t : transitions) {
      bool enabled = true;
      for (int p : t.inputs) enabled = enabled && tokens(m, p) > 0;
      if (!enabled) continue;
      std::uint64_t next = m;
      for (int p : t.inputs) next -= shifted(p);
      for (int p : t.outputs) next += shifted(p);
      auto [it, inserted] = index.try_emplace(next, static_cast<int>(markings.size()));
      if (inserted) markings.push_back(next);
      row[it->second] += 1.0;
      out += 1.0;
    }
    for (auto [k, rate] : row)
      if (k != static_cast<int>(head)) q.offDiagonal.Add(k, rate);
    q.offDiagonal.EndRow();
    q.diagonal.push_back(-out);
  }
  q.size = static_cast<int>(markings.size());
  q.offDiagonal.columns = q.size;
  return q;
}

}  // namespace kanban
