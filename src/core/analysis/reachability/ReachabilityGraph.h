#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/reachability/MarkingStore.h"
#include "model/Unbounded.h"

namespace tessaly::model {
class TclsNode;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::reachability {

// A place taking part in a build, in the markings' position order.
struct Position {
  std::string name;
  bool continuous = false;
  model::TclsNode* place = nullptr;
};

// An arc of the graph: one firing (or, after unsteady markings were removed,
// a chain of firings) from one marking to another.
struct GraphArc {
  std::int32_t target = 0;
  std::int32_t label = 0;  // into the graph's label table
  double weight = 0;       // as its text reads back (15 significant digits)
};

// Build states of a marking.
enum class BuildState : std::uint8_t { New = 0, Fired = 1, Started = 3 };

// The reachability graph: markings in graph order (M0 first) as compact
// arrays, their values packed (see MarkingStore). Every marking has the same positions; values, flags and arcs are
// held per marking, and the texts of a marking are made when asked for.
class ReachabilityGraph {
 public:
  explicit ReachabilityGraph(std::vector<Position> positions);

  // --- positions
  const std::vector<Position>& Positions() const { return positions_; }
  int PositionCount() const { return static_cast<int>(positions_.size()); }
  // The index of the position of that place, or -1.
  int PositionIndex(const std::string& name) const;
  // "[" + names joined by "," + "]".
  std::string PositionsText() const;

  // --- markings
  int Count() const { return static_cast<int>(parent_.size()); }
  // The values of marking m, one per position.
  std::vector<double> Values(int m) const;
  void ReadValues(int m, std::vector<double>& values) const { store_.Read(static_cast<std::size_t>(m), values); }
  // The markings' values as they are kept (see MarkingStore).
  const MarkingStore& Store() const { return store_; }
  // 0 when the position is out of range.
  double Value(int m, int position) const;
  double Balance(int m, int position) const;
  // Appends a marking with the given values and balances (balances may be
  // empty when no position is continuous); returns its index.
  int Append(std::span<const double> values, std::span<const double> balances, int parent);
  int Parent(int m) const { return parent_[static_cast<std::size_t>(m)]; }
  BuildState State(int m) const { return state_[static_cast<std::size_t>(m)]; }
  void SetState(int m, BuildState state) { state_[static_cast<std::size_t>(m)] = state; }
  bool TimedFired(int m) const { return timedFired_[static_cast<std::size_t>(m)] != 0; }
  void SetTimedFired(int m) { timedFired_[static_cast<std::size_t>(m)] = 1; }
  bool Home(int m) const { return home_[static_cast<std::size_t>(m)] != 0; }
  void SetHome(int m, bool home) { home_[static_cast<std::size_t>(m)] = home ? 1 : 0; }
  // Names of the continuous transitions open in the marking ("Balance calculation").
  const std::string& OpenContinuous(int m) const;
  void SetOpenContinuous(int m, std::string text);

  // --- arcs. The arcs of a marking are added while it is explored, before
  // any later marking is explored, so they lie together in one array.
  void BeginArcs(int m);
  void AddArc(int from, int target, int label, double weight);
  std::span<const GraphArc> Arcs(int m) const;
  std::size_t ArcCount() const { return arcs_.size(); }
  // Replaces every marking's arcs (after unsteady markings were removed).
  void ReplaceArcs(const std::vector<std::vector<GraphArc>>& arcsOfMarkings);
  // Keeps the markings for which keep[m] is set, in order, renumbering the
  // arcs' targets and parents; `keep` holds one entry per marking.
  void KeepMarkings(const std::vector<char>& keep);

  // --- memory: the bytes the graph's arrays hold, and what they would have
  // to allocate to take that many more markings and arcs.
  std::uint64_t MemoryBytes() const;
  std::uint64_t GrowthBytes(std::size_t markings, std::size_t arcs) const;

  // --- labels: one per transition of the build, then the chains
  int TransitionLabel(int transitionIndex) const { return transitionIndex; }
  int ChainLabel(int first, int second);
  // The label of a transition by name: its own when it is one of the
  // graph's transitions, else one added for it (a composed graph's arcs name
  // transitions of every group).
  int NamedLabel(const std::string& name, model::TclsTrans* transition);
  const std::string& Label(int label) const { return labels_[static_cast<std::size_t>(label)]; }
  model::TclsTrans* LabelTransition(int label) const { return labelTransitions_[static_cast<std::size_t>(label)]; }
  const std::vector<model::TclsTrans*>& Transitions() const { return transitions_; }
  void SetTransitions(std::vector<model::TclsTrans*> transitions);

  // --- firings: how often the build fired each of its transitions. A build
  // that fires some of them on the values alone (see FiringPlan) keeps the
  // count here, as the net's own counters do not see those firings.
  void KeepFiringCounts() { firings_.assign(transitions_.size(), 0); }
  void AddFiring(int transitionIndex) { ++firings_[static_cast<std::size_t>(transitionIndex)]; }
  // The graph's count when it keeps them, else the transition's own counter.
  int FireCount(int transitionIndex) const;

  // --- texts
  // Values joined by ",", the unbounded value as "w".
  std::string ValuesText(int m) const;
  // label + ">M" + target + ";" per arc.
  std::string ArcsText(int m) const;
  // weight + ";" per arc.
  std::string WeightsText(int m) const;
  // "M" i " = [" values "] [" arcs, and "\\" weights when reduced.
  std::string GraphLine(int m, bool reduced) const;
  void AppendGraphLine(int m, bool reduced, std::string& out) const;

 private:
  std::vector<Position> positions_;
  std::vector<int> continuousPositions_;
  MarkingStore store_;            // Count() rows
  std::vector<double> balances_;  // Count() x continuous positions
  std::vector<std::int32_t> parent_;
  std::vector<BuildState> state_;
  std::vector<std::uint8_t> timedFired_, home_;
  std::vector<std::string> openContinuous_;  // only with "Balance calculation"
  std::vector<std::uint32_t> arcBegin_, arcEnd_;
  std::vector<GraphArc> arcs_;
  std::vector<model::TclsTrans*> transitions_;
  std::vector<std::string> labels_;
  std::vector<model::TclsTrans*> labelTransitions_;
  std::unordered_map<std::string, int> chainLabels_;
  std::vector<int> firings_;  // per transition, or empty
};

// A weight as the graph keeps it: the value its general-format text reads
// back as, so that products of weights are those of the texts.
double WeightAsWritten(double weight);
// The general format, with the unbounded value as "w".
void AppendValueText(double value, std::string& out);

}  // namespace tessaly::reachability
