#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/Listing.h"
#include "analysis/performance/SweepArguments.h"
#include "analysis/performance/SweepGrid.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

inline constexpr const char* kCouldNotSolve = "Could not solve the equation sistem. Calculation aborted!";
inline constexpr const char* kGaussTooLarge =
    "The Gauss method would need more memory than there is for this graph. Calculation aborted! Choose Seidel.";
inline constexpr const char* kIdleStatus = "Now : Idle";
inline constexpr const char* kNoIterationsStatus = "Iterations to go :  N/A";

// The steady-state analysis window without its widgets: the model read from
// the graph file, the values list, the method and its settings, the two
// sweep arguments, the run with Break, its status lines and the listing.
class SteadyStateSession {
 public:
  // `progress` is the window's first status line, gauge and event pump;
  // its stop is the Break button.
  SteadyStateSession(model::TKelDesigner& document, Progress& progress, std::filesystem::path graphFile);

  // The window is shown: reads the graph file and builds the generator.
  // False when the graph was cut by the limit (nothing can be computed);
  // a dead marking raises.
  bool Open();

  CalcEngine& Engine() { return engine_; }
  SweepArguments& Arguments() { return arguments_; }

  // --- settings
  bool useSeidel = false;
  std::string precisionText = "0.000001", iterationsText = "100";
  std::string argument1 = kNoArgument, argument2 = kNoArgument;
  SweepRange range1, range2;
  // Choosing a marking argument disables its step field and sets it to 1.
  void ChooseArgument(int which, const std::string& text);
  bool RebuildSettingsEnabled() const;
  // Choosing "None" as the first argument disables its fields and the
  // second argument's group.
  bool FirstArgumentFieldsEnabled() const { return argument1 != kNoArgument; }
  bool SecondArgumentEnabled() const { return argument1 != kNoArgument; }
  bool StartEnabled() const;
  std::string StartHint() const;

  // --- items (clearing ResultsReady)
  void AddItem(int kind, const std::string& objectText);
  void DeleteItem(std::size_t index);
  void ClearItems();

  // --- the run. False when it did not start (no items, a refused field).
  // The button is enabled only with a first argument; without one (the
  // command line) the run is a single point.
  bool Start();
  // Break: the run stops after the current point.
  void RequestBreak() { breakRequested_ = true; }
  bool Running() const { return running_; }
  std::string StartCaption() const { return running_ ? "Break" : "Start"; }
  const std::string& IterationsStatus() const { return iterationsStatus_; }
  bool ResultsReady() const { return resultsReady_; }
  const std::vector<double>& Values1() const { return values1_; }
  const std::vector<double>& Values2() const { return values2_; }
  const std::vector<std::string>& Listing() const { return listing_; }
  // Writes the listing (CR LF); ".txt" is added to a name without ".".
  void SaveListing(std::filesystem::path path) const;

  // Solves the model as it stands with the chosen method.
  SolveOutcome SolveSteadyState();

 private:
  void Run(int n1, int n2);
  void BackToIdle();

  model::TKelDesigner& document_;
  Progress& progress_;
  bool running_ = false, breakRequested_ = false, resultsReady_ = false;
  std::unique_ptr<Progress> breakAware_;
  CalcEngine engine_;
  SweepArguments arguments_;
  std::filesystem::path graphFile_;
  std::string iterationsStatus_ = kNoIterationsStatus;
  std::vector<double> values1_, values2_;
  std::vector<std::string> listing_;
};


}  // namespace tessaly::performance
