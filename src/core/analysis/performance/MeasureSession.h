#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/SweepArguments.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

inline constexpr const char* kIdleStatus = "Now : Idle";
inline constexpr const char* kNoIterationsStatus = "Iterations to go :  N/A";

// What the steady-state and the transient windows share: the model read
// from the graph file, the values list, the sweep arguments, Break, the
// status after a run and the listing.
class MeasureSession {
 public:
  // `progress` is the window's first status line, gauge and event pump;
  // its stop is the Break button.
  MeasureSession(model::TKelDesigner& document, Progress& progress, std::filesystem::path graphFile,
                 bool acceptAbsorbing);
  virtual ~MeasureSession();

  // The window is shown: reads the graph file and builds the generator.
  // False when nothing can be computed, the user having been told why once:
  // a graph cut by the markings limit (the window opens all the same), or
  // one refused for its dead markings (Refused(): the window does not open).
  bool Open();
  bool Refused() const { return refused_; }

  CalcEngine& Engine() { return engine_; }
  SweepArguments& Arguments() { return arguments_; }

  // The values list; every change clears ResultsReady. A macro-state text
  // that is not a formula is refused with InvalidMacroState.
  void AddItem(MeasureKind kind, const std::string& objectText);
  // The selection dialog's macro-state field takes Enter: the text is read
  // as a formula, the user is shown why when it is none, and "Set" is
  // enabled only when it is one.
  bool MacroStateSettable(const std::string& text);
  void DeleteItem(std::size_t index);
  void ClearItems();

  void RequestBreak() { breakRequested_ = true; }
  bool Running() const { return running_; }
  const std::string& IterationsStatus() const { return iterationsStatus_; }
  bool ResultsReady() const { return resultsReady_; }
  const std::vector<std::string>& Listing() const { return listing_; }
  // Writes the listing (CR LF); ".txt" is added to a name without ".".
  void SaveListing(std::filesystem::path path) const;

 protected:
  bool HasVisibleItems() const;
  // Back to idle after a run, also after an error.
  void BackToIdle();
  // A run's graph that could not be read again after a marking argument
  // changed: the one message the user sees, and the run ends.
  void ShowRefusal(const GraphRefused& refusal);

  model::TKelDesigner& document_;
  Progress& progress_;
  bool running_ = false, breakRequested_ = false, resultsReady_ = false, refused_ = false;
  std::unique_ptr<Progress> breakAware_;
  CalcEngine engine_;
  SweepArguments arguments_;
  std::filesystem::path graphFile_;
  bool acceptAbsorbing_;
  std::string iterationsStatus_ = kNoIterationsStatus;
  std::vector<std::string> listing_;
};

}  // namespace tessaly::performance
