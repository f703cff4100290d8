#pragma once

#include <memory>
#include <string>

#include "analysis/reachability/ReachabilityGraph.h"

namespace tessaly::model {
class TclsTrans;
}

namespace tessaly::reachability {

// The synchronising transitions of the pair being composed: the arcs of the
// group graphs labelled `designated` are the halves of one synchronised
// firing, which the composed graph labels with `first`.
struct SynchronisingLabels {
  std::string designated;
  std::string first;
  model::TclsTrans* firstTransition = nullptr;
};

// The interface graph of a pair whose left group leaves through two distinct
// synchronising transitions: `first` takes a token out of both groups and
// into transit, `designated` delivers it. `graph`'s temporary place counts
// how much of the bound is not in transit.
struct InterfaceGraph {
  const ReachabilityGraph* graph = nullptr;
  std::string temporaryPlace;
  int bound = 0;
  std::string outgoingPlace;  // the left group's place that feeds `first`
  std::string incomingPlace;  // the right group's place that feeds it
};

// The product of L (inner) and R (outer): marking |L| a + b holds R's values
// at a and L's at b; every pair is created, reachable or not. Local arcs of
// each side are lifted, and each pair of synchronising arcs becomes one
// synchronised arc. With an interface graph, markings with part of the bound
// in transit follow the product markings, and the synchronised arcs lead
// into them.
std::unique_ptr<ReachabilityGraph> ComposeGraphs(const ReachabilityGraph& left, const ReachabilityGraph& right,
                                                 const SynchronisingLabels& labels,
                                                 const InterfaceGraph* interfaceGraph);

}  // namespace tessaly::reachability
