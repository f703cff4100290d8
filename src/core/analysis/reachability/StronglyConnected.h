#pragma once

#include <vector>

namespace tessaly {
class Progress;
}

namespace tessaly::reachability {

class ReachabilityGraph;

// The strongly connected components of the graph, found without recursion.
struct Components {
  std::vector<int> componentOf;  // per marking
  int count = 0;
  // Components that no arc leaves; every marking reaches at least one.
  std::vector<int> sinks;
};

// Processes events now and then and returns early (with `stopped`) when a
// stop is requested.
Components FindComponents(const ReachabilityGraph& graph, Progress& progress, bool& stopped);

// Per marking: whether every marking of the graph reaches it. That holds
// exactly for the markings of the one sink component, when there is one.
std::vector<char> HomeMarkings(const ReachabilityGraph& graph, const Components& components);

}  // namespace tessaly::reachability
