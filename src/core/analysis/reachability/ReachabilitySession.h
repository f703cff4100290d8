#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/reachability/BehaviouralAnalysis.h"
#include "analysis/reachability/ClassicalBuilder.h"
#include "analysis/reachability/ReachabilityGraph.h"
#include "host/Progress.h"

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::reachability {

// Shown once when a build met the markings limit.
inline constexpr const char* kLimitMessage =
    "Markings limitation has been reached. Process stopped. Increase markings limit and restart process";

// The radio group "Construction algorithm": "Classical", "Tenzorial".
enum class ConstructionAlgorithm { Classical, Tensorial };

// Which of the window's controls are enabled. `settings` stands for every
// check box, the spin edit, the radio group and "Group settings".
struct ReachabilityControls {
  bool settings = true, build = true, analyse = false, stop = false, close = true, saveGraph = false;
};

// The "Net-model Statistic" values, as the labels show them.
struct NetStatistics {
  int positions = 0, transitions = 0, links = 0;
  long long markers = 0;
  int markingsFound = 0;
  std::string steadyMarkingsFound = "n/a";
};

// The reachability graph window without its widgets: the settings, the
// build and the behavioural analysis with their status texts, gauge and
// flags, the views' rows, following an arc, the group selection and the
// graph file. The window maps its controls onto this.
class ReachabilitySession {
 public:
  // `progress` is the window's status label, gauge and event pump.
  ReachabilitySession(model::TKelDesigner& document, Progress& progress);
  ~ReachabilitySession();

  // --- settings
  const BuildSettings& Settings() const { return settings_; }
  // An unreadable spin edit (nullopt) reads 1500.
  void SetMarkingsLimit(std::optional<int> limit) { settings_.markingsLimit = limit.value_or(1500); }
  void SetResetInitialMarking(bool on) { settings_.resetInitialMarking = on; }
  void SetUnboundedControl(bool on) { settings_.unboundedControl = on; }
  void SetPriorityMode(bool on) { settings_.priorityMode = on; }
  // Checking it also checks "Enable Priority Mode".
  void SetRemoveUnsteady(bool on);
  void SetBalanceCalculation(bool on) { settings_.balanceCalculation = on; }
  // The bytes a build may take before it stops with OutOfMemoryBudget; by
  // default (0) most of the memory available when it starts.
  void SetMemoryBudget(std::uint64_t bytes) { settings_.memoryBudget = bytes; }
  ConstructionAlgorithm Algorithm() const { return algorithm_; }
  void SetAlgorithm(ConstructionAlgorithm algorithm) { algorithm_ = algorithm; }
  // Shown: open transitions are highlighted while markings are written.
  void SetVisible(bool visible) { visible_ = visible; }
  // Where "current.rag" goes (by default beside the program, or in the user's
  // data folder when the program's folder cannot be written; worked out when
  // a build first writes it), and the caption that names the net in it.
  void SetCurrentGraphFile(std::filesystem::path path) { currentGraphFile_ = std::move(path); }
  const std::filesystem::path& CurrentGraphPath();
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

  // --- commands
  // "Build graph" with "Classical". A formula error or a failed write of
  // "current.rag" propagates after the window is back to idle.
  void Build();
  // "Behavioural analysis".
  void Analyse();
  void Stop() { stopRequested_ = true; }
  // "Save Graph": false (and "Error saving graph" shown) when it failed.
  bool SaveGraph(const std::filesystem::path& path);
  // Puts M0 back when asked to, leaves simulation mode, frees the graph.
  void Close();

  // --- flags and what the window shows
  bool GraphBuilt() const { return graphBuilt_; }
  bool LimitReached() const { return limitReached_; }
  bool NoDeadMarking() const { return noDeadMarking_; }
  bool StopRequested() const { return stopRequested_; }
  const ReachabilityControls& Controls() const { return controls_; }
  const std::string& Status() const { return status_; }
  int Gauge() const { return gauge_; }
  const NetStatistics& Statistics() const { return statistics_; }
  // The "Warning:" and "Markings limit reached!" labels.
  bool LimitLabelsShown() const { return limitLabelsShown_; }
  // The build's duration as the graph page shows it ("0m 2s 045ms").
  const std::string& DurationText() const { return durationText_; }
  const std::vector<std::string>& PropertyLines() const { return propertyLines_; }
  const std::vector<std::pair<std::string, int>>& TransitionCounters() const { return counters_; }
  bool BalancePageShown() const { return settings_.balanceCalculation; }

  const ReachabilityGraph* Graph() const { return graph_.get(); }

  // --- the graph page
  int RowCount() const;
  std::string GraphColumnCaption() const;  // the second column: M0's positions
  std::vector<std::string> GraphRow(int i) const;
  std::vector<std::string> BalanceColumns() const;
  std::vector<std::string> BalanceRow(int i) const;
  // Selecting a row: fills the arc box and writes the marking into the net.
  void SelectRow(int i);
  int SelectedRow() const { return selectedRow_; }
  const std::vector<std::string>& ArcChoices() const { return arcChoices_; }
  bool ArcChoicesEnabled() const { return arcChoicesEnabled_; }
  // ">>>": animates the chosen arc's transition (each frame calls `frame`,
  // which repaints and lets the user act) and selects the successor.
  void FollowArc(int choice, const std::function<void()>& frame = {});

  // --- groups
  std::vector<std::string> GroupTags() const;
  void SelectGroup(const std::string& tag);

 private:
  class StopAwareProgress;
  void SetStatus(const std::string& text);
  void SetGauge(int gauge);
  void EnterBusy();
  void LeaveBusy();
  void FillStatistics();
  void FinishBuild(ClassicalBuilder& builder, std::chrono::steady_clock::time_point start);
  void BuildTensorial();
  void ShowBuiltGraph(std::chrono::steady_clock::time_point start);
  void ApplyMarkingToNet(int m);

  model::TKelDesigner& document_;
  Progress& progress_;
  std::unique_ptr<StopAwareProgress> stopAware_;
  BuildSettings settings_;
  ConstructionAlgorithm algorithm_ = ConstructionAlgorithm::Classical;
  bool visible_ = true;
  // Unset until a build writes it: finding the default means trying to write
  // beside the program, which a window merely opened must not do.
  std::optional<std::filesystem::path> currentGraphFile_;
  std::string caption_;
  std::unique_ptr<ReachabilityGraph> graph_;
  bool graphBuilt_ = false, limitReached_ = false, noDeadMarking_ = true, stopRequested_ = false;
  ReachabilityControls controls_;
  std::string status_ = "idle";
  int gauge_ = 0;
  NetStatistics statistics_;
  bool limitLabelsShown_ = false;
  std::string durationText_;
  std::vector<std::string> propertyLines_;
  std::vector<std::pair<std::string, int>> counters_;
  int selectedRow_ = -1;
  std::vector<std::string> arcChoices_;
  bool arcChoicesEnabled_ = false;
};

// "n\"m\" s\"s\" zzz\"ms\"": minutes, seconds and three-digit milliseconds.
std::string FormatBuildDuration(std::chrono::milliseconds elapsed);

}  // namespace tessaly::reachability
