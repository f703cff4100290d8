#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/MeasureSession.h"
#include "analysis/performance/SweepGrid.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

inline constexpr const char* kCouldNotSolve = "Could not solve the equation sistem. Calculation aborted!";
inline constexpr const char* kGaussTooLarge =
    "The Gauss method would need more memory than there is for this graph. Calculation aborted! Choose Seidel.";

// The steady-state analysis window without its widgets: the model read from
// the graph file, the values list, the method and its settings, the two
// sweep arguments, the run with Break, its status lines and the listing.
class SteadyStateSession : public MeasureSession {
 public:
  SteadyStateSession(model::TKelDesigner& document, Progress& progress, std::filesystem::path graphFile)
      : MeasureSession(document, progress, std::move(graphFile), false) {}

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

  // --- the run. False when it did not start (no items, a refused field).
  // The button is enabled only with a first argument; without one (the
  // command line) the run is a single point.
  bool Start();
  std::string StartCaption() const { return running_ ? "Break" : "Start"; }
  const std::vector<double>& Values1() const { return values1_; }
  const std::vector<double>& Values2() const { return values2_; }

  // Solves the model as it stands with the chosen method.
  SolveOutcome SolveSteadyState();

 private:
  void Run(int n1, int n2);

  std::vector<double> values1_, values2_;
};


}  // namespace tessaly::performance
