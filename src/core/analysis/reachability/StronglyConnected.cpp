/*
 * Finds the strongly connected components of a reachability graph with Tarjan's search, run on an
 * explicit frame stack instead of recursion, then marks as sinks the components that no arc
 * leaves. HomeMarkings reads only those sinks. FindComponents polls the progress object every 50
 * roots. On a stop it returns at once with `stopped` set, so `count` covers only the components
 * finished so far, `sinks` is empty and unvisited markings keep component -1. Callers must check
 * `stopped` before using the result.
 */
#include "analysis/reachability/StronglyConnected.h"

#include <algorithm>
#include <cstdint>

#include "analysis/reachability/ReachabilityGraph.h"
#include "host/Progress.h"

namespace tessaly::reachability {

// Tarjan's algorithm with an explicit stack of (marking, next arc) frames.
Components FindComponents(const ReachabilityGraph& graph, Progress& progress, bool& stopped) {
  const int n = graph.Count();
  Components result;
  // -1 means the marking has not yet been assigned to a component.
  result.componentOf.assign(static_cast<std::size_t>(n), -1);
  // `order` is the discovery number (-1 while unvisited). `low` is the smallest discovery number
  // reachable from the marking's search subtree through markings still on the stack.
  std::vector<int> order(static_cast<std::size_t>(n), -1), low(static_cast<std::size_t>(n), 0);
  std::vector<char> onStack(static_cast<std::size_t>(n), 0);
  std::vector<int> stack;
  struct Frame {
    int marking;
    std::uint32_t nextArc;
  };
  std::vector<Frame> frames;
  int counter = 0;
  stopped = false;
  for (int root = 0; root < n; ++root) {
    if (order[static_cast<std::size_t>(root)] >= 0) continue;
    // The gauge is a percentage of roots passed: root 100 of n = 400 gives 25. The 100LL keeps the
    // product from overflowing int on large graphs.
    if (root % 50 == 0) {
      progress.SetGauge(static_cast<int>(100LL * root / n));
      progress.ProcessEvents();
      if (progress.StopRequested()) {
        stopped = true;
        return result;
      }
    }
    frames.push_back({root, 0});
    order[static_cast<std::size_t>(root)] = low[static_cast<std::size_t>(root)] = counter++;
    stack.push_back(root);
    onStack[static_cast<std::size_t>(root)] = 1;
    while (!frames.empty()) {
      // This reference is not used after frames.push_back below, because that branch ends with
      // continue, so a reallocation never leaves it dangling.
      Frame& frame = frames.back();
      const auto v = static_cast<std::size_t>(frame.marking);
      const auto arcs = graph.Arcs(frame.marking);
      if (frame.nextArc < arcs.size()) {
        const int w = arcs[frame.nextArc++].target;
        const auto wi = static_cast<std::size_t>(w);
        if (order[wi] < 0) {
          order[wi] = low[wi] = counter++;
          stack.push_back(w);
          onStack[wi] = 1;
          frames.push_back({w, 0});
        } else if (onStack[wi]) {
          // An arc to a marking still on the stack lowers v's low. Markings already placed in a
          // finished component are ignored.
          low[v] = std::min(low[v], order[wi]);
        }
        continue;
      }
      // v is the root of its component: pop the stack down to v and give each popped marking the
      // next component number.
      if (low[v] == order[v]) {
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          onStack[static_cast<std::size_t>(w)] = 0;
          result.componentOf[static_cast<std::size_t>(w)] = result.count;
        } while (w != frame.marking);
        ++result.count;
      }
      const int finished = frame.marking;
      frames.pop_back();
      // Once a child is finished, its low is passed to the parent frame. This is the step a
      // recursive return would do.
      if (!frames.empty()) {
        const auto parent = static_cast<std::size_t>(frames.back().marking);
        low[parent] = std::min(low[parent], low[static_cast<std::size_t>(finished)]);
      }
    }
  }
  // A component is a sink when no arc from its markings reaches another component. For arcs 0->1,
  // 1->0, 1->2, the component {2} is finished first and numbered 0, and {0,1} is numbered 1.
  // Component 1 has an arc into component 0, so sinks = {0}.
  std::vector<char> leaves(static_cast<std::size_t>(result.count), 0);
  for (int m = 0; m < n; ++m) {
    const int c = result.componentOf[static_cast<std::size_t>(m)];
    for (const GraphArc& arc : graph.Arcs(m)) {
      if (result.componentOf[static_cast<std::size_t>(arc.target)] != c) leaves[static_cast<std::size_t>(c)] = 1;
    }
  }
  for (int c = 0; c < result.count; ++c) {
    if (!leaves[static_cast<std::size_t>(c)]) result.sinks.push_back(c);
  }
  return result;
}

std::vector<char> HomeMarkings(const ReachabilityGraph& graph, const Components& components) {
  std::vector<char> home(static_cast<std::size_t>(graph.Count()), 0);
  // An empty graph, or one with two or more sinks, has no marking that every marking reaches, so
  // all entries stay 0.
  if (components.sinks.size() != 1) return home;
  const int sink = components.sinks.front();
  for (std::size_t m = 0; m < home.size(); ++m) home[m] = components.componentOf[m] == sink ? 1 : 0;
  return home;
}

}  // namespace tessaly::reachability
