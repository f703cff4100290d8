/*
 * Runs a simulation on the document without any widgets. Open saves the place marking by name,
 * takes the time step from the engine and builds one graph tab per caption in the document's graph
 * list. Start, StepOnce and Stop set the stop and single-step flags and the enabled controls. Each
 * HandleStepRequest advances the engine by one step, adds a point to every tab and, when asked,
 * records history. Reset and Close write the saved marking back. AddGraph, AddFormulaGraph and
 * CloseGraph edit tabs_ and the document's graph list together.
 */
#include "simulation/SimulationSession.h"

#include <algorithm>
#include <cmath>

#include "model/KelFormula.h"
#include "model/KelDesigner.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "text/NumberFormat.h"

namespace tessaly::simulation {

double CutTimeStep(double value) {
  if (!(value >= 0.01)) return 0.01;  // also a NaN
  if (value > 10) return 10;
  // Rounds to two decimals: 0.456 gives round(45.6) / 100 = 0.46, and 9.996 gives round(999.6) /
  // 100 = 10.
  return std::round(value * 100) / 100;
}

GraphTab::GraphTab() = default;
GraphTab::GraphTab(GraphTab&&) noexcept = default;
GraphTab& GraphTab::operator=(GraphTab&&) noexcept = default;
GraphTab::~GraphTab() = default;

SimulationSession::SimulationSession(model::TKelDesigner& document)
    : document_(document), engine_(document), history_(document) {}

SimulationSession::~SimulationSession() = default;

void SimulationSession::Open() {
  history_.BuildNameTables();
  SaveMarking();
  stopFlag_ = true;
  singleStep_ = false;
  // The value PrepareRun returns becomes the run's step, clamped into the field's range.
  timeStep_ = CutTimeStep(engine_.PrepareRun());
  tabs_.clear();
  // The tabs follow the order of the document's graph list.
  for (const std::string& caption : document_.GraphList()) AddTab(caption);
  history_.Clear();
  controls_ = SimulationControls{};
  // Every control is back at its default, and the graph area shows only when at least one tab
  // exists.
  controls_.show = !tabs_.empty();
}

void SimulationSession::SaveMarking() {
  savedMarking_.clear();
  for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document_)) {
    // The two checks are independent, so a place that answered both would be saved twice under one
    // name.
    if (auto* p = place.AsDiscretePlace()) savedMarking_.emplace_back(p->Name(), p->Tokens());
    if (auto* b = place.AsContinuousPlace()) savedMarking_.emplace_back(b->Name(), b->Level());
  }
}

void SimulationSession::RestoreMarking() {
  // The earlier lock state is put back afterwards, so a lock the caller already holds stays on.
  const bool locked = document_.UpdateLock();
  document_.SetUpdateLock(true);  // one repaint at the end, not one per place
  for (const auto& [name, value] : savedMarking_) {
    // When no object has the name, both casts give null and the entry is skipped.
    model::TKelObject* object = document_.FindObject(name);
    if (auto* p = dynamic_cast<model::TclsNodeDiscrete*>(object)) p->SetTokens(value);
    if (auto* b = dynamic_cast<model::TclsNodeContinuous*>(object)) b->SetLevel(value);
  }
  document_.SetUpdateLock(locked);
  document_.Refresh();
}

void SimulationSession::EnterRunning() {
  // Every control is disabled, including stop; only Start turns stop back on, so a single step
  // leaves it off.
  controls_.start = controls_.reset = controls_.step = false;
  controls_.twoD = controls_.threeD = controls_.addGraph = controls_.formula = false;
  controls_.history = controls_.saveHistory = controls_.timeStep = controls_.saveInitialData = false;
}

void SimulationSession::Start() {
  stopFlag_ = false;
  singleStep_ = false;
  EnterRunning();
  controls_.stop = true;
}

void SimulationSession::StepOnce() {
  stopFlag_ = false;
  singleStep_ = true;
  EnterRunning();
}

void SimulationSession::Stop() {
  stopFlag_ = true;
  singleStep_ = false;
  controls_.start = controls_.reset = controls_.step = true;
  controls_.twoD = controls_.threeD = controls_.saveHistory = true;
  controls_.stop = false;
}

void SimulationSession::Reset() {
  RestoreMarking();
  engine_.ResetRun();
  // The curves start again empty, matching the restored marking and the engine's restart.
  for (GraphTab& tab : tabs_) tab.points.clear();
  history_.Clear();
  controls_.twoD = controls_.threeD = false;
  controls_.addGraph = controls_.formula = controls_.timeStep = controls_.history = true;
  controls_.saveInitialData = true;
  document_.Refresh();
}

void SimulationSession::Close() {
  stopFlag_ = true;
  controls_.start = controls_.reset = true;
  controls_.twoD = controls_.show = false;
  document_.SetSimulationMode(false);
  RestoreMarking();
}

bool SimulationSession::CloseFromTitleBar() {
  if (!CanCloseFromTitleBar()) return false;
  Close();
  return true;
}

StepOutcome SimulationSession::HandleStepRequest() {
  // An empty outcome posts nothing and waits zero, which ends the loop until Start or StepOnce.
  if (stopFlag_) return {};
  try {
    engine_.Step(timeStep_);
    UpdatePlots();
    // The point is recorded at the engine's current time, before AdvanceClock moves it.
    if (historyChecked_) history_.Record(engine_, engine_.CurrentTime());
  } catch (...) {
    // The run ends with the error; the window goes back to idle so that it
    // can be stepped, reset or closed again.
    Stop();
    throw;
  }
  // The clock moves only after a step that threw nothing; on an error the exception leaves before
  // this line.
  engine_.AdvanceClock();
  StepOutcome outcome;
  outcome.waitMilliseconds = static_cast<int>(std::nearbyint(engine_.TimeIncrement()));  // halves to even
  // A single step stops the run here and leaves postNext false, so exactly one step runs.
  if (singleStep_) {
    Stop();
    return outcome;
  }
  // The stop flag may have been set while the step ran, through Stop or PauseForDialog; then no
  // further request is posted.
  outcome.postNext = !stopFlag_;
  return outcome;
}

std::string SimulationSession::TimeLabel() const {
  return "Time: " + text::FormatTwoDigitsTwoDecimals(engine_.CurrentTime());
}

bool SimulationSession::PauseForDialog() {
  // Reports whether a run was going, so ResumeAfterDialog clears the stop flag only in that case.
  const bool wasRunning = !stopFlag_;
  stopFlag_ = true;
  return wasRunning;
}

bool SimulationSession::ResumeAfterDialog(bool wasRunning) {
  if (wasRunning) stopFlag_ = false;
  return wasRunning;
}

void SimulationSession::UpdatePlots() {
  const double now = engine_.CurrentTime();
  // AddTab gives every tab a formula, so the pointer is never null; each formula is evaluated at
  // the current time.
  for (GraphTab& tab : tabs_) tab.points.emplace_back(now, tab.formula->Value_Actual());
}

// The caption is the formula: kept unchecked, as a file keeps it, and
// evaluated (with its error, if any) at every step.
void SimulationSession::AddTab(const std::string& caption) {
  GraphTab tab;
  tab.caption = caption;
  tab.formula = std::make_unique<model::TKelFormula>(&document_, nullptr);
  tab.formula->SetFormulaUnchecked(caption);
  tabs_.push_back(std::move(tab));
}

bool SimulationSession::AddGraph(const std::string& objectName, const std::string& property) {
  const std::string caption = objectName + "_" + property;
  // The check compares captions exactly; AddFormulaGraph skips it and may add duplicates.
  if (std::any_of(tabs_.begin(), tabs_.end(), [&](const GraphTab& tab) { return tab.caption == caption; })) {
    return false;
  }
  AddTab(caption);
  // The caption also goes into the document's graph list, so the next Open rebuilds this tab.
  document_.GraphList().push_back(caption);
  controls_.show = true;
  return true;
}

void SimulationSession::AddFormulaGraph(const std::string& text) {
  AddTab(text);
  document_.GraphList().push_back(text);
  controls_.show = true;
}

void SimulationSession::CloseGraph(std::size_t index) {
  if (index >= tabs_.size()) return;
  auto& list = document_.GraphList();
  // With duplicate captions, the first matching list entry is removed, which is not necessarily
  // the one at this tab's position.
  const auto entry = std::find(list.begin(), list.end(), tabs_[index].caption);
  if (entry != list.end()) list.erase(entry);
  tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::string> SimulationSession::TwoDItems() const {
  // "Time" is item 0, so tab i appears as item i + 1.
  std::vector<std::string> items{"Time"};
  for (const GraphTab& tab : tabs_) items.push_back(tab.caption);
  return items;
}

std::vector<std::string> SimulationSession::ObjectChoices() const {
  std::vector<std::string> names;
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    model::TKelObject& object = document_.Objects(i);
    // Only objects that expose a variable source are offered.
    if (object.AsVariableSource() != nullptr) names.push_back(object.Name());
  }
  return names;
}

std::vector<std::string> SimulationSession::PropertyChoices(const std::string& objectName) const {
  std::vector<std::string> names;
  model::TKelObject* object = document_.FindObject(objectName);
  const model::IVariableSource* source = object != nullptr ? object->AsVariableSource() : nullptr;
  // An unknown name, or an object without variables, yields an empty list.
  if (source == nullptr) return names;
  for (int i = 0; i < source->VariableCount(); ++i) names.push_back(source->VariableName(i));
  return names;
}

}  // namespace tessaly::simulation
