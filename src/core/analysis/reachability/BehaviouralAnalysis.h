#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tessaly {
class Progress;
}

namespace tessaly::reachability {

class ReachabilityGraph;

inline constexpr const char* kConnectionsStatus = "Phase 3. Bulding up connections Array... ";
inline constexpr const char* kAnalysingStatus = "Phase 4. Analizing behavioural properties";
inline constexpr const char* kAnalysisCompleteStatus = " Analyze COMPLETE ";

// What the behavioural analysis reports about a built graph.
struct BehaviouralReport {
  // Stopped while finding which markings reach which: nothing else is known.
  bool connectionsStopped = false;
  // Stopped after that: the lines give their aborted forms.
  bool stopped = false;
  double maximum = 0;
  bool active = false, deadTransitions = false, reinitialisable = false, bounded = false;
  std::vector<std::string> propertyLines;
  // Each transition of the build with the number of times it fired.
  std::vector<std::pair<std::string, int>> transitionCounters;
};

// Sets every marking's home flag and works out boundedness, activity, dead
// transitions, reinitialisability and steady mode. The transition counters
// are the fire counts of the graph's transitions, as the build left them.
BehaviouralReport AnalyseBehaviour(ReachabilityGraph& graph, Progress& progress);

}  // namespace tessaly::reachability
