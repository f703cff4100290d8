#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/MarkovGraph.h"

namespace tessaly {
class Progress;
}
namespace tessaly::model {
class TKelDesigner;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::performance {

// The eight measure kinds, in the order the selection dialog offers them.
inline constexpr std::array<const char*, 8> kKindNames = {
    "Average tokens count in ",       "Average inflow rate in ",    "Average token stay time in ",
    "Average token staying cost in ", "Average operation rate of ", "Average operation freq of ",
    "in MacroState probability",      "MarcoState staying cost"};

enum MeasureKind { kTokensCount, kInflowRate, kStayTime, kStayingCost, kOperationRate, kOperationFreq,
                   kMacroState, kMacroStateCost };

inline constexpr const char* kCalculatingStatus = "Now : Calculating behavioural properties.";

// A requested measure: a kind applied to a place, a transition or a
// macro-state formula. Hidden items are inputs of other measures.
struct AnalyzeItem {
  int kind = 0;
  std::string object;
  bool visible = true;
  std::string FullName() const { return kKindNames[static_cast<std::size_t>(kind)] + object; }
};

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
  // A transient model accepts markings without arcs (absorbing ones).
  bool LoadGraph(const std::filesystem::path& path, bool acceptAbsorbing);
  bool Loaded() const { return loaded_; }
  const MarkovGraph& Graph() const { return graph_; }
  MarkovGraph& Graph() { return graph_; }
  void ApplyToNet(int m);
  // Q from the rate formulas with each marking applied; leaves marking 0 applied.
  void BuildGenerator();
  const Generator& Q() const { return generator_; }
  std::vector<double>& Probabilities() { return probabilities_; }

  // --- items
  // The add operation: "P*" every place, "T*" every transition, any other
  // text itself; full names already listed are skipped.
  void Add(int kind, const std::string& objectText);
  const std::vector<AnalyzeItem>& Items() const { return items_; }
  void DeleteItem(std::size_t index);
  void ClearItems() { items_.clear(); }
  int FindItem(const std::string& fullName) const;
  std::vector<std::string> ItemsOfKind(int kind) const;
  // Drops the hidden items and adds those the present items need.
  void ResolveDependencies();

  // --- results, [arg-1 index][arg-2 index][item]
  void AllocateResults(int n1, int n2);
  void StoreResult(const std::string& fullName, int j, int i, double value);
  double ResultOf(const std::string& fullName, int j, int i) const;
  double Result(int j, int i, std::size_t item) const;
  // Every item's value at point (j, i) from the markings' probabilities.
  void EvaluateMeasures(int j, int i, Progress& progress);

 private:
  int PlaceIndex(const std::string& name) const;
  model::TclsTrans* TransitionNamed(const std::string& name) const;
  // The rounded Weight of the first arc from t to the place, 0 without one.
  double ArcWeight(const model::TclsTrans& t, const std::string& place) const;
  void AddHidden(int kind, const std::string& object);
  void AddOperationRatesInto(const std::string& place);

  double TokensCount(int place) const;
  double OperationRate(model::TclsTrans& t);
  double OperationFrequency(model::TclsTrans& t);
  double StayingCost(const std::string& place);
  double MacroStateProbability(const std::string& formula);

  model::TKelDesigner& document_;
  std::vector<model::TclsTrans*> transitions_, timed_;
  MarkovGraph graph_;
  bool loaded_ = false;
  Generator generator_;
  std::vector<double> probabilities_;
  std::vector<AnalyzeItem> items_;
  int n1_ = 0, n2_ = 0;
  std::vector<double> results_;
};

}  // namespace tessaly::performance
