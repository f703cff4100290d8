#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/MarkovGraph.h"
#include "analysis/performance/MeasureKind.h"

namespace tessaly {
class Progress;
}
namespace tessaly::model {
class TKelDesigner;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::performance {

inline constexpr const char* kCalculatingStatus = "Now : Calculating behavioural properties.";

// The Markov model of a net's reachability graph and the measures over its
// markings' probabilities: what the steady-state and the transient windows
// share.
class CalcEngine {
 public:
  explicit CalcEngine(model::TKelDesigner& document);

  model::TKelDesigner& Document() { return document_; }
  const std::vector<model::TclsTrans*>& Transitions() const { return transitions_; }
  const std::vector<model::TclsTrans*>& TimedTransitions() const { return timed_; }

  // --- the model
  // Reads the graph file; false when the graph was cut by the markings limit.
  // A transient model accepts markings without arcs (absorbing ones); a
  // steady-state one refuses them with GraphRefused.
  bool LoadGraph(const std::filesystem::path& path, bool acceptAbsorbing);
  bool Loaded() const { return loaded_; }
  // What the model and each solver may take, in bytes, before they refuse
  // with GraphRefused; 0 (the default) asks the machine each time.
  void SetMemoryBudget(std::uint64_t bytes) { memory_ = MarkovMemory(bytes); }
  const MarkovMemory& Memory() const { return memory_; }
  const MarkovGraph& Graph() const { return graph_; }
  MarkovGraph& Graph() { return graph_; }
  void ApplyToNet(int m);
  // Q from the rate formulas with each marking applied; leaves marking 0
  // applied. Refuses (GraphRefused) a Q that would not fit in memory.
  void BuildGenerator();
  const Generator& Q() const { return generator_; }
  std::vector<double>& Probabilities() { return probabilities_; }

  // --- items
  // The add operation: "P*" every place, "T*" every transition, any other
  // text itself; full names already listed are skipped. A macro-state text
  // that is not a formula is refused with InvalidMacroState.
  void Add(MeasureKind kind, const std::string& objectText);
  const std::vector<AnalyzeItem>& Items() const { return items_; }
  void DeleteItem(std::size_t index);
  void ClearItems() { items_.clear(); }
  // The index of the item, or -1.
  int FindItem(const std::string& fullName) const;
  int FindItem(MeasureKind kind, const std::string& object) const;
  // Drops the hidden items and adds those the present items need.
  void ResolveDependencies();

  // --- results, [arg-1 index][arg-2 index][item]
  void AllocateResults(int n1, int n2);
  void StoreResult(std::size_t item, int j, int i, double value);
  double Result(int j, int i, std::size_t item) const;
  // By full name, for callers that know an item by what the user sees.
  void StoreResult(const std::string& fullName, int j, int i, double value);
  double ResultOf(const std::string& fullName, int j, int i) const;
  // Every item's value at point (j, i) from the markings' probabilities, in
  // one pass over the markings (MeasureEvaluation.cpp).
  void EvaluateMeasures(int j, int i, Progress& progress);

  // The rounded Weight of the first arc, in document order, from t to the
  // place; 0 without one.
  double ArcWeight(const model::TclsTrans& t, const std::string& place) const;
  int PlaceIndex(const std::string& name) const;
  model::TclsTrans* TransitionNamed(const std::string& name) const;

 private:
  void AddHidden(MeasureKind kind, const std::string& object);
  void AddOperationRatesInto(const std::string& place);
  std::size_t ResultIndex(int j, int i, std::size_t item) const;

  model::TKelDesigner& document_;
  std::vector<model::TclsTrans*> transitions_, timed_;
  MarkovGraph graph_;
  MarkovMemory memory_;
  bool loaded_ = false;
  Generator generator_;
  std::vector<double> probabilities_;
  std::vector<AnalyzeItem> items_;
  int n1_ = 0, n2_ = 0;
  std::vector<double> results_;
};

}  // namespace tessaly::performance
