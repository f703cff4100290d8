#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulation/SimulationEngine.h"
#include "simulation/SimulationHistory.h"

namespace tessaly::model {
class TKelDesigner;
class TKelFormula;
class TKelObject;
}  // namespace tessaly::model

namespace tessaly::simulation {

// Which of the simulation window's controls are enabled.
struct SimulationControls {
  bool start = true, stop = false, step = true, reset = true;
  bool twoD = false, threeD = false, addGraph = true, formula = true;
  bool history = true, saveHistory = true, timeStep = true, saveInitialData = true;
  bool show = false;
};

// A plotted formula: its caption is its text, its curve grows by one point
// (time, value) per step.
struct GraphTab {
  // Out of line, so that users need not see the formula's class.
  GraphTab();
  GraphTab(GraphTab&&) noexcept;
  GraphTab& operator=(GraphTab&&) noexcept;
  ~GraphTab();

  std::string caption;
  std::vector<std::pair<double, double>> points;
  std::unique_ptr<model::TKelFormula> formula;
};

// What the window does after handling a step request.
struct StepOutcome {
  bool postNext = false;     // post the next step request
  int waitMilliseconds = 0;  // wait first, dispatching events
};

// The time step as the field holds it: between 0.01 and 10, two decimals.
double CutTimeStep(double value);

// The simulation window without its widgets: the run loop around the engine,
// the clock, the time step, the stop and single-step flags, the saved marking,
// the graph tabs, the history and which controls are enabled. The window maps
// its controls onto this and repaints; the CLI drives it directly.
class SimulationSession {
 public:
  explicit SimulationSession(model::TKelDesigner& document);
  ~SimulationSession();

  // The window is shown.
  void Open();
  // Buttons.
  void Start();
  void StepOnce();
  void Stop();
  // Puts the saved marking back and starts the run again at time 0.
  void Reset();
  // The Close button: puts the saved marking back and leaves simulation mode.
  void Close();
  // The title bar may close the window only while no run is going.
  bool CanCloseFromTitleBar() const { return stopFlag_; }
  // The title bar or Esc: refused (false) while a run is going; otherwise
  // the same as Close, so that the net never keeps the simulated marking as
  // its initial one.
  bool CloseFromTitleBar();

  // One step request. A formula error ends the step where it happened,
  // returns the window to idle and propagates with its message. A STOP seen
  // while the step showed its frames ends the run after this step.
  StepOutcome HandleStepRequest();

  double Time() const { return engine_.CurrentTime(); }
  std::string TimeLabel() const;
  double TimeStep() const { return timeStep_; }
  void SetTimeStep(double value) { timeStep_ = CutTimeStep(value); }
  bool HistoryChecked() const { return historyChecked_; }
  void SetHistoryChecked(bool checked) { historyChecked_ = checked; }
  bool StopFlag() const { return stopFlag_; }
  const SimulationControls& Controls() const { return controls_; }

  // A graph tab's Save to file / Copy to clipboard pause a run for their
  // dialog; Resume says whether to post a step request again.
  bool PauseForDialog();
  bool ResumeAfterDialog(bool wasRunning);

  // --- graphs
  const std::vector<GraphTab>& GraphTabs() const { return tabs_; }
  // Object name + "_" + property; false (nothing added) when such a tab exists.
  bool AddGraph(const std::string& objectName, const std::string& property);
  // A formula typed in the formula editor; added even when it exists.
  void AddFormulaGraph(const std::string& text);
  // Removes the tab and its caption from the document's graph list.
  void CloseGraph(std::size_t index);
  // "Time" and the graph tabs' captions; the 2D window refuses with
  // "No Items !" when there is no graph tab.
  std::vector<std::string> TwoDItems() const;

  // The object and property choosers.
  std::vector<std::string> ObjectChoices() const;
  std::vector<std::string> PropertyChoices(const std::string& objectName) const;

  SimulationEngine& Engine() { return engine_; }
  SimulationHistory& History() { return history_; }
  const SimulationHistory& History() const { return history_; }

 private:
  void SaveMarking();
  void RestoreMarking();
  void UpdatePlots();
  void AddTab(const std::string& caption);
  void EnterRunning();

  model::TKelDesigner& document_;
  SimulationEngine engine_;
  SimulationHistory history_;
  SimulationControls controls_;
  double timeStep_ = 0.5;
  bool stopFlag_ = true;
  bool singleStep_ = false;
  bool historyChecked_ = false;
  // Per place, by name: tokens of a discrete place, level of a continuous one.
  // Names, so that putting the marking back can never reach a freed object.
  std::vector<std::pair<std::string, double>> savedMarking_;
  std::vector<GraphTab> tabs_;
};

}  // namespace tessaly::simulation
