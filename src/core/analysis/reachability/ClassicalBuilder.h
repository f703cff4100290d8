#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/reachability/ConflictSets.h"
#include "analysis/reachability/FiringPlan.h"
#include "analysis/reachability/MarkingIndex.h"
#include "analysis/reachability/MemoryBudget.h"
#include "analysis/reachability/ReachabilityGraph.h"

namespace tessaly {
class Progress;
}
namespace tessaly::model {
class TKelDesigner;
class TKelObject;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::reachability {

// The settings of the window's "Controls" page that steer a build.
struct BuildSettings {
  int markingsLimit = 50000;
  bool resetInitialMarking = true;
  bool unboundedControl = true;
  bool priorityMode = false;
  bool removeUnsteady = false;
  bool balanceCalculation = false;
  // The bytes a build may take; 0 for most of what the machine has.
  std::uint64_t memoryBudget = 0;
};

// Which objects take part in a build; every object for a classical build.
using GroupFilter = std::function<bool(const model::TKelObject&)>;

// The key that orders a place among the positions: the number written by
// the characters after the first (at most five), plus 100 for a name that
// begins with "b". A name without such a number gets INT_MAX: it goes after
// every numbered place, in document order.
int PositionKey(std::string_view name);
// The same number without the 100.
int BareNumber(std::string_view name);
// The places of the build in position order: each one goes before the first
// earlier place whose bare number is greater than its key.
std::vector<Position> OrderPositions(const model::TKelDesigner& document, const GroupFilter& filter);
// The same rule over positions given in the order they are added.
std::vector<Position> OrderPositions(const std::vector<Position>& added);

// The classical construction: breadth-first passes over the live net, each
// marking written into the places, its open transitions fired one at a time
// and the resulting markings read back. A transition whose firing needs no
// net (see FiringPlan) is opened and fired on the marking's values instead.
class ClassicalBuilder {
 public:
  ClassicalBuilder(model::TKelDesigner& document, Progress& progress, BuildSettings settings,
                   GroupFilter filter = {});
  ~ClassicalBuilder();

  // Collects the arcs of the build's transitions and places, captures M0,
  // builds the conflict sets and appends M0.
  void Prepare();
  // Explores the markings appended before the pass; true when it appended one.
  // A pass that meets the markings limit stops there, with LimitReached set.
  bool ExplorePass();
  // Writes M0 back into the net.
  void ResetInitialMarking();

  ReachabilityGraph& Graph() { return *graph_; }
  std::unique_ptr<ReachabilityGraph> TakeGraph() { return std::move(graph_); }
  bool LimitReached() const { return limitReached_; }
  bool NoDeadMarking() const { return noDeadMarking_; }
  const std::vector<ConflictSet>& ConflictSets() const { return conflictSets_; }

  // The enabled set of the marking being explored: the net's for a
  // transition without a firing plan, the values' for one with a plan.
  const std::vector<model::TclsTrans*>& EnabledTransitions(bool priorityMode);
  // Weights of the enabled set by conflict set (all 1 outside any set).
  void ComputeWeights();
  void ApplyMarking(int m);

 private:
  void CollectTransitions();
  void CaptureMarking();
  std::string OpenContinuousText() const;
  // True when it set a position to the unbounded value.
  bool ApplyOmega(int parent);
  void SummariseCaptured();
  void FindTouchedPositions();
  // Plans the transitions that can fire on the values (see FiringPlan).
  void PlanFirings(const std::unordered_map<const model::TKelObject*, int>& positionOf);
  const FiringPlan* PlanOf(int transitionIndex) const;
  // Leaves the net as the last firing left it, which a build that fires on
  // the net would have done: the marking explored last, with the last
  // firing from it applied.
  void ShowLastFiringInNet();
  void RestoreTouched(const std::vector<int>& touched);
  void RecordChain(int parent);
  bool MayBeUnbounded(const Position& position) const;
  bool ExploreMarkings();
  // Sizes the index from the growth rate (see the definition).
  void ReserveIndex(int explored);
  void Explore(int k);
  // Packs values_ into row_ unless that is done; false when they do not fit.
  bool PackSuccessor(bool packedIncrementally);
  // What the build holds, and what it would allocate for that many more
  // markings and arcs.
  MemoryForecast Forecast(std::size_t markings, std::size_t arcs) const;

  model::TKelDesigner& document_;
  Progress& progress_;
  BuildSettings settings_;
  GroupFilter filter_;
  std::unique_ptr<ReachabilityGraph> graph_;
  std::unique_ptr<MarkingIndex> index_;
  std::unique_ptr<MemoryGuard> memoryGuard_;
  std::vector<ConflictSet> conflictSets_;
  std::vector<model::TclsTrans*> enabled_;
  std::vector<int> enabledLabels_;  // each enabled transition's label
  std::vector<double> weights_;
  std::vector<char> accelerable_;  // per position: the unbounded-net control may set it
  std::vector<double> values_, balances_;  // the marking just captured
  double capturedSum_ = 0;                 // and the sum of its values,
  double capturedMagnitude_ = 0;           // the sum of their magnitudes,
  bool capturedSumExact_ = true;           // exact when whole and small
  // Per marking: the smallest sum of values on its chain of parents (itself
  // included), and whether every sum on it is exact. They let most markings
  // skip the walk of the unbounded-net control (see ApplyOmega).
  std::vector<double> chainMinSum_;
  // Per transition of the build: the positions its firing can change. With
  // no continuous position (whose balance would have to be read again), a
  // firing's successor is read and undone through these positions only.
  std::vector<std::vector<int>> touched_;
  bool incremental_ = false;
  // Per transition of the build: its plan, when it has one. Planned firings
  // need a build without continuous positions, group filter or balance
  // calculation (which reads the net after every firing).
  std::vector<std::optional<FiringPlan>> plans_;
  // Every transition that may fire has a plan, and nothing else reads the
  // net (no priority mode, no weights for unsteady removal): then the net
  // is not written at all while markings are explored.
  bool netUnused_ = false;
  // The marking explored last and the transition fired from it last (-1:
  // none), for ShowLastFiringInNet.
  int lastExplored_ = -1;
  int lastFired_ = -1;
  std::vector<double> kValues_;  // the marking being explored
  std::vector<double> applied_, ancestor_;  // markings read back from the graph
  std::vector<std::uint8_t> kRow_, row_;     // the explored marking and its successor, packed
  double kSum_ = 0, kMagnitude_ = 0;
  bool kSumExact_ = false;
  // Per marking: its hash before the final mix (see MarkingIndex::Term).
  std::vector<std::uint64_t> terms_;
  std::vector<char> chainExact_;
  int exploreCursor_ = 0;
  int reserveExplored_ = 0, reserveCount_ = 0;  // at the last ReserveIndex
  int shownGauge_ = -1;
  bool limitReached_ = false;
  bool noDeadMarking_ = true;
};

}  // namespace tessaly::reachability
