#pragma once

namespace tessaly {
class Progress;
}

namespace tessaly::reachability {

class ReachabilityGraph;

inline constexpr const char* kRemovingUnsteadyStatus = "Phase 3 Removing unsteady markings.";

// Removes every marking other than M0 from which no timed transition fired:
// each arc into it is replaced by arcs to its successors, labelled with the
// chain of both transitions and weighted with the product of both weights.
// A stop request ends the removal early; either way the graph is left with
// every marking's index equal to its position. Returns false when stopped.
bool RemoveUnsteady(ReachabilityGraph& graph, Progress& progress);

}  // namespace tessaly::reachability
