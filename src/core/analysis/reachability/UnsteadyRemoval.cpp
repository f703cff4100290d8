#include "analysis/reachability/UnsteadyRemoval.h"

#include <algorithm>
#include <vector>

#include "analysis/reachability/ReachabilityGraph.h"
#include "host/Progress.h"

namespace tessaly::reachability {
namespace {

// The graph as lists that can be spliced: outgoing arcs per marking, and the
// predecessors per marking in the order their arcs were added (one entry per
// arc, so a marking reached twice from one predecessor lists it twice).
struct SpliceableGraph {
  explicit SpliceableGraph(const ReachabilityGraph& graph)
      : arcs(static_cast<std::size_t>(graph.Count())), predecessors(arcs.size()) {
    for (int m = 0; m < graph.Count(); ++m) {
      const auto out = graph.Arcs(m);
      arcs[static_cast<std::size_t>(m)].assign(out.begin(), out.end());
      for (const GraphArc& arc : out) predecessors[static_cast<std::size_t>(arc.target)].push_back(m);
    }
  }
  std::vector<std::vector<GraphArc>> arcs;
  std::vector<std::vector<int>> predecessors;
};

template <class T, class Match>
bool EraseFirst(std::vector<T>& list, Match match, T* erased = nullptr) {
  const auto at = std::find_if(list.begin(), list.end(), match);
  if (at == list.end()) return false;
  if (erased != nullptr) *erased = *at;
  list.erase(at);
  return true;
}

// Splices marking r out: every arc p -> r becomes arcs p -> s for the arcs
// r -> s. An arc of r to itself, or of p back to p through r, is dropped with r.
void Splice(ReachabilityGraph& graph, SpliceableGraph& g, int r) {
  auto& out = g.arcs[static_cast<std::size_t>(r)];
  const std::vector<int> predecessors = g.predecessors[static_cast<std::size_t>(r)];
  for (const int p : predecessors) {
    if (p == r) continue;
    GraphArc into;
    auto& fromP = g.arcs[static_cast<std::size_t>(p)];
    if (!EraseFirst(fromP, [r](const GraphArc& arc) { return arc.target == r; }, &into)) continue;
    for (const GraphArc& onward : out) {
      const int s = onward.target;
      if (s == p || s == r) continue;
      fromP.push_back({s, graph.ChainLabel(into.label, onward.label), WeightAsWritten(onward.weight * into.weight)});
      g.predecessors[static_cast<std::size_t>(s)].push_back(p);
    }
  }
  for (const GraphArc& onward : out) {
    EraseFirst(g.predecessors[static_cast<std::size_t>(onward.target)], [r](int q) { return q == r; });
  }
  out.clear();
  g.predecessors[static_cast<std::size_t>(r)].clear();
}

}  // namespace

bool RemoveUnsteady(ReachabilityGraph& graph, Progress& progress) {
  progress.SetStatus(kRemovingUnsteadyStatus);
  SpliceableGraph g(graph);
  std::vector<char> keep(static_cast<std::size_t>(graph.Count()), 1);
  int alive = graph.Count();
  int position = 1;
  bool stopped = false;
  for (int m = 1; m < graph.Count(); ++m) {
    progress.ProcessEvents();
    progress.SetGauge(100 * position / alive);
    if (progress.StopRequested()) {
      stopped = true;
      break;
    }
    if (graph.TimedFired(m)) {
      ++position;
      continue;
    }
    Splice(graph, g, m);
    keep[static_cast<std::size_t>(m)] = 0;
    --alive;
  }
  graph.ReplaceArcs(g.arcs);
  graph.KeepMarkings(keep);
  return !stopped;
}

}  // namespace tessaly::reachability
