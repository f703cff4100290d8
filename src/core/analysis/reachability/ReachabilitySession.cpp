/*
 * Drives the reachability window: builds the graph with the classical or the tensorial builder,
 * saves it as the current graph file, analyses it, and lets the user walk its markings by writing
 * them onto the net and animating the chosen firing. During a build or an analysis, the document's
 * update lock is set, the controls allow only Stop, and both the status and the stop flag pass
 * through StopAwareProgress. Every path out, including an exception, restores the lock, refreshes
 * the document and leaves busy mode. graph_, selectedRow_ and arcChoices_ are shared: SelectRow
 * fills the choices that FollowArc indexes.
 */
#include "analysis/reachability/ReachabilitySession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>

#include "analysis/reachability/GraphFile.h"
#include "host/ProgramFolder.h"
#include "analysis/reachability/TensorialBuilder.h"
#include "analysis/reachability/UnsteadyRemoval.h"
#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "text/CaseFolding.h"
#include "text/NumberFormat.h"

namespace tessaly::reachability {

// What the build and the analysis see: the window's progress, with the
// window's own Stop flag (a stop the progress itself reports counts as a
// press of Stop).
class ReachabilitySession::StopAwareProgress : public Progress {
 public:
  explicit StopAwareProgress(ReachabilitySession& session) : session_(session) {}
  void SetStatus(const std::string& text) override { session_.SetStatus(text); }
  void SetGauge(int percent) override { session_.SetGauge(percent); }
  // Copies the window's stop into stopRequested_, so a stop seen once stays set until the next
  // build or analysis clears it.
  void ProcessEvents() override {
    session_.progress_.ProcessEvents();
    if (session_.progress_.StopRequested()) session_.stopRequested_ = true;
  }
  bool StopRequested() const override { return session_.stopRequested_ || session_.progress_.StopRequested(); }

 private:
  ReachabilitySession& session_;
};

// Hours are dropped because minutes wrap at 60. For example, 3723456 ms gives minutes 62 % 60 = 2,
// seconds 3723 % 60 = 3 and millis 456, which reads "2m 3s 456ms".
std::string FormatBuildDuration(std::chrono::milliseconds elapsed) {
  const long long ms = elapsed.count();
  const long long minutes = (ms / 60000) % 60, seconds = (ms / 1000) % 60, millis = ms % 1000;
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%lldm %llds %03lldms", minutes, seconds, millis);
  return buffer;
}

ReachabilitySession::ReachabilitySession(model::TKelDesigner& document, Progress& progress)
    : document_(document), progress_(progress), stopAware_(std::make_unique<StopAwareProgress>(*this)) {
  caption_ = "Petri Net";
}

ReachabilitySession::~ReachabilitySession() = default;

// Removing unsteady markings forces priority mode on; turning removal off leaves priority mode as
// it was.
void ReachabilitySession::SetRemoveUnsteady(bool on) {
  settings_.removeUnsteady = on;
  if (on) settings_.priorityMode = true;
}

// The path is worked out from the program folder on first use and cached after that.
const std::filesystem::path& ReachabilitySession::CurrentGraphPath() {
  if (!currentGraphFile_) currentGraphFile_ = CurrentGraphFile(ProgramFolder());
  return *currentGraphFile_;
}

// The text is kept as well as forwarded, so the session can report its last status.
void ReachabilitySession::SetStatus(const std::string& text) {
  status_ = text;
  progress_.SetStatus(text);
}

void ReachabilitySession::SetGauge(int gauge) {
  gauge_ = gauge;
  progress_.SetGauge(gauge);
}

// Only Stop stays usable while a build or an analysis runs.
void ReachabilitySession::EnterBusy() {
  controls_.settings = controls_.build = controls_.close = controls_.saveGraph = false;
  controls_.analyse = false;
  controls_.stop = true;
}

// Analyse is not re-enabled here; ShowBuiltGraph and Analyse set it themselves. Save is enabled
// only when there is a graph.
void ReachabilitySession::LeaveBusy() {
  controls_.settings = controls_.build = controls_.close = true;
  controls_.saveGraph = graph_ != nullptr;
  controls_.stop = false;
}

// Counts every place as a position. Markers come only from discrete places, with tokens rounded
// half to even, so 2.5 tokens count as 2.
void ReachabilitySession::FillStatistics() {
  statistics_ = NetStatistics{};
  for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document_)) {
    ++statistics_.positions;
    // Markers are whole tokens: a continuous level adds none.
    if (const model::TclsNodeDiscrete* discrete = place.AsDiscretePlace()) {
      statistics_.markers += static_cast<long long>(formula::RoundHalfEven(discrete->Tokens()));
    }
  }
  statistics_.transitions = model::ObjectsOf<model::TclsTrans>(document_).size();
  statistics_.links = model::ObjectsOf<model::TclsLink>(document_).size();
}

void ReachabilitySession::Build() {
  if (algorithm_ == ConstructionAlgorithm::Tensorial) {
    BuildTensorial();
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  EnterBusy();
  limitReached_ = graphBuilt_ = false;
  noDeadMarking_ = true;
  if (visible_) document_.SetSimulationMode(true);
  graph_.reset();
  selectedRow_ = -1;
  arcChoices_.clear();
  ClassicalBuilder builder(document_, *stopAware_, settings_);
  // The prior lock state is captured so that it is put back exactly, whether the build succeeds or
  // throws.
  const bool wasLocked = document_.UpdateLock();
  try {
    builder.Prepare();
    SetGauge(0);
    FillStatistics();
    document_.SetUpdateLock(true);
    stopRequested_ = false;
    // Each pass reports how many markings exist so far. The loop ends when the builder reports no
    // further pass.
    while (builder.ExplorePass()) {
      SetStatus(std::to_string(builder.Graph().Count()) + " markings found");
    }
    limitReached_ = builder.LimitReached();
    if (limitReached_) document_.GetHost().ShowInformation(kLimitMessage);
    noDeadMarking_ = builder.NoDeadMarking();
    if (settings_.resetInitialMarking) builder.ResetInitialMarking();
    FinishBuild(builder, start);
  } catch (...) {
    // The window goes back to idle with the net as it was, and keeps
    // whatever graph there is so that it can still be saved elsewhere.
    if (settings_.resetInitialMarking) builder.ResetInitialMarking();
    // FinishBuild may already have taken the graph before a later step threw, for example while
    // saving the file; only otherwise is the partial graph taken here.
    if (!graph_) graph_ = builder.TakeGraph();
    document_.SetUpdateLock(wasLocked);
    document_.Refresh();
    LeaveBusy();
    throw;
  }
  document_.SetUpdateLock(wasLocked);
  document_.Refresh();
  LeaveBusy();
}

// Limit labels are shown only when the builder hit the limit and the count actually reached it. A
// stopped build keeps its partial graph but writes no file and leaves graphBuilt_ false, so
// RowCount stays 0 and Analyse stays disabled.
void ReachabilitySession::FinishBuild(ClassicalBuilder& builder, std::chrono::steady_clock::time_point start) {
  const int count = builder.Graph().Count();
  statistics_.markingsFound = count;
  limitLabelsShown_ = count >= settings_.markingsLimit && limitReached_;
  if (stopRequested_) {
    graph_ = builder.TakeGraph();
    SetStatus("Process aborted");
    SetGauge(0);
    return;
  }
  // Removal works on the builder's graph in place, before ownership moves to the session.
  if (settings_.removeUnsteady) RemoveUnsteady(builder.Graph(), *stopAware_);
  graph_ = builder.TakeGraph();
  ShowBuiltGraph(start);
}

// Fills the views from the graph and writes "current.rag".
void ReachabilitySession::ShowBuiltGraph(std::chrono::steady_clock::time_point start) {
  durationText_ = FormatBuildDuration(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start));
  // A steady-marking count exists only when removal ran; otherwise "n/a" is shown.
  statistics_.steadyMarkingsFound = settings_.removeUnsteady ? std::to_string(graph_->Count()) : "n/a";
  SelectRow(0);
  // Every completed build overwrites the current graph file with its caption, limit and removal
  // setting.
  SaveGraphFile(CurrentGraphPath(), *graph_, {caption_, settings_.markingsLimit, settings_.removeUnsteady});
  graphBuilt_ = true;
  SetGauge(100);
  controls_.analyse = true;
}

// The groups' graphs composed along the chain. The net's marking is put
// back afterwards when asked to, like the classical build's M0.
void ReachabilitySession::BuildTensorial() {
  const auto start = std::chrono::steady_clock::now();
  EnterBusy();
  // This build composes graphs without priority or unsteady removal, so both are switched off in
  // the settings themselves.
  settings_.priorityMode = settings_.removeUnsteady = false;
  limitReached_ = graphBuilt_ = false;
  noDeadMarking_ = true;
  graph_.reset();
  selectedRow_ = -1;
  arcChoices_.clear();
  if (visible_) document_.SetSimulationMode(true);
  FillStatistics();
  // Tokens and levels are recorded before the build so that putMarkingBack can restore them, on
  // success or on error.
  std::vector<std::pair<model::TclsNode*, double>> marking;
  for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document_)) {
    if (auto* p = place.AsDiscretePlace()) marking.emplace_back(p, p->Tokens());
    if (auto* b = place.AsContinuousPlace()) marking.emplace_back(b, b->Level());
  }
  auto putMarkingBack = [&] {
    if (!settings_.resetInitialMarking) return;
    for (const auto& [place, value] : marking) {
      if (auto* p = place->AsDiscretePlace()) p->SetTokens(value);
      if (auto* b = place->AsContinuousPlace()) b->SetLevel(value);
    }
  };
  const bool wasLocked = document_.UpdateLock();
  document_.SetUpdateLock(true);
  stopRequested_ = false;
  try {
    TensorialBuilder builder(document_, *stopAware_, settings_);
    std::unique_ptr<ReachabilityGraph> graph;
    try {
      graph = builder.Build();
    } catch (const BuildRefused& refusal) {
      document_.GetHost().ShowInformation(refusal.what());
    }
    limitReached_ = builder.LimitReached();
    // However many of the groups met the limit, the user hears of it once.
    if (limitReached_) document_.GetHost().ShowInformation(kLimitMessage);
    noDeadMarking_ = builder.NoDeadMarking();
    putMarkingBack();
    if (graph) {
      SetStatus(kRemoveUnsteadyStatus);
      SetStatus(kPrepareStatisticsStatus);
      graph_ = std::move(graph);
      statistics_.markingsFound = graph_->Count();
      limitLabelsShown_ = graph_->Count() >= settings_.markingsLimit && limitReached_;
      ShowBuiltGraph(start);
    }
  } catch (...) {
    putMarkingBack();
    document_.SetUpdateLock(wasLocked);
    document_.Refresh();
    LeaveBusy();
    throw;
  }
  document_.SetUpdateLock(wasLocked);
  document_.Refresh();
  LeaveBusy();
}

// When the analysis of connections was stopped, the property lines stay cleared and counters_
// keeps its previous values.
void ReachabilitySession::Analyse() {
  if (!graph_) return;
  EnterBusy();
  stopRequested_ = false;
  propertyLines_.clear();
  const BehaviouralReport report = AnalyseBehaviour(*graph_, *stopAware_);
  if (!report.connectionsStopped) {
    propertyLines_ = report.propertyLines;
    counters_ = report.transitionCounters;
  }
  SetStatus(kAnalysisCompleteStatus);
  LeaveBusy();
  // Analysis can be repeated only on a completed build, not on a partial graph left by Stop.
  controls_.analyse = graphBuilt_;
  SetGauge(100);
}

// Returns false without a graph. Any std::exception while saving is shown as an error and also
// yields false.
bool ReachabilitySession::SaveGraph(const std::filesystem::path& path) {
  if (!graph_) return false;
  try {
    SaveGraphFile(path, *graph_, {caption_, settings_.markingsLimit, settings_.removeUnsteady});
  } catch (const std::exception&) {
    document_.GetHost().ShowError("Error saving graph");
    return false;
  }
  return true;
}

// M0 is written back onto the net before simulation mode ends when the initial marking is to be
// reset.
void ReachabilitySession::Close() {
  if (settings_.resetInitialMarking && graph_ && graph_->Count() > 0) ApplyMarkingToNet(0);
  document_.SetSimulationMode(false);
  graph_.reset();
  document_.Refresh();
}

// Values are matched to objects by position name. A name that finds no object, or an object that
// is neither a discrete nor a continuous place, is skipped.
void ReachabilitySession::ApplyMarkingToNet(int m) {
  const auto& positions = graph_->Positions();
  const auto values = graph_->Values(m);
  const bool wasLocked = document_.UpdateLock();
  document_.SetUpdateLock(true);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    model::TKelObject* object = document_.FindObject(positions[i].name);
    if (auto* discrete = dynamic_cast<model::TclsNodeDiscrete*>(object)) discrete->SetTokens(values[i]);
    if (auto* continuous = dynamic_cast<model::TclsNodeContinuous*>(object)) continuous->SetLevel(values[i]);
  }
  document_.SetUpdateLock(wasLocked);
}

// Stays 0 until a build completes, even if a partial graph is held.
int ReachabilitySession::RowCount() const { return graph_ && graphBuilt_ ? graph_->Count() : 0; }

std::string ReachabilitySession::GraphColumnCaption() const { return graph_ ? graph_->PositionsText() : ""; }

std::vector<std::string> ReachabilitySession::GraphRow(int i) const {
  std::string arcs = "[" + graph_->ArcsText(i);
  // Weights are appended after two backslashes only when unsteady markings were removed.
  if (settings_.removeUnsteady) arcs += "\\\\" + graph_->WeightsText(i);
  return {"M" + std::to_string(i), graph_->ValuesText(i), arcs};
}

// Positions whose names contain a lowercase 'b' become balance columns; BalanceRow filters with
// the same test, so its cells line up with these columns.
std::vector<std::string> ReachabilitySession::BalanceColumns() const {
  std::vector<std::string> columns;
  if (!graph_) return columns;
  for (const Position& position : graph_->Positions()) {
    if (position.name.find('b') != std::string::npos) columns.push_back(position.name);
  }
  return columns;
}

std::vector<std::string> ReachabilitySession::BalanceRow(int i) const {
  std::vector<std::string> row{"M" + std::to_string(i), graph_->OpenContinuous(i)};
  const auto& positions = graph_->Positions();
  for (std::size_t p = 0; p < positions.size(); ++p) {
    if (positions[p].name.find('b') != std::string::npos) {
      row.push_back(text::FormatGeneral(graph_->Balance(i, static_cast<int>(p))));
    }
  }
  return row;
}

// An out-of-range index is ignored. The choices are the upper-cased arc labels, in arc order, so
// choice k is arc k. The list is enabled unless there is exactly one arc.
void ReachabilitySession::SelectRow(int i) {
  if (!graph_ || i < 0 || i >= graph_->Count()) return;
  selectedRow_ = i;
  arcChoices_.clear();
  for (const GraphArc& arc : graph_->Arcs(i)) arcChoices_.push_back(text::UpperCase(graph_->Label(arc.label)));
  arcChoicesEnabled_ = arcChoices_.size() != 1;
  ApplyMarkingToNet(i);
  document_.Refresh();
}

// The transition name is the label text before its first comma. The links of every arc whose
// transition matches the chosen name, compared upper-cased, are collected. Inputs are animated,
// then outputs, each in 11 steps from 0 to 1, with frame called once per link per step.
void ReachabilitySession::FollowArc(int choice, const std::function<void()>& frame) {
  if (!graph_ || selectedRow_ < 0 || choice < 0 || choice >= static_cast<int>(arcChoices_.size())) return;
  std::vector<model::TclsLink*> inputs, outputs;
  for (const GraphArc& arc : graph_->Arcs(selectedRow_)) {
    const std::string& label = graph_->Label(arc.label);
    auto* t = dynamic_cast<model::TclsTrans*>(document_.FindObject(label.substr(0, label.find(','))));
    if (t == nullptr || text::UpperCase(t->Name()) != arcChoices_[static_cast<std::size_t>(choice)]) continue;
    inputs.insert(inputs.end(), t->InputArcs().begin(), t->InputArcs().end());
    outputs.insert(outputs.end(), t->OutputArcs().begin(), t->OutputArcs().end());
  }
  for (auto* arcs : {&inputs, &outputs}) {
    for (int f = 0; f <= 100; f += 10) {
      for (model::TclsLink* arc : *arcs) {
        arc->SetProgress(f / 100.0);
        document_.Refresh();
        if (frame) frame();
      }
    }
    // The markers leave the arcs once the step has been shown.
    for (model::TclsLink* arc : *arcs) arc->SetProgress(0);
  }
  // The target comes from arc number choice, which matches because SelectRow built the choices in
  // arc order.
  const int target = graph_->Arcs(selectedRow_)[static_cast<std::size_t>(choice)].target;
  SelectRow(target);
}

// Group names are lower-cased and then deduplicated and sorted by the set.
std::vector<std::string> ReachabilitySession::GroupTags() const {
  std::set<std::string> tags;
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    const std::string& group = document_.Objects(i).Group();
    if (!group.empty()) tags.insert(text::LowerCase(group));
  }
  return {tags.begin(), tags.end()};
}

// Groups are compared lower-cased, so the tag must be lower case, as GroupTags returns it.
void ReachabilitySession::SelectGroup(const std::string& tag) {
  document_.ClearSelection();
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    model::TKelObject& object = document_.Objects(i);
    if (text::LowerCase(object.Group()) == tag) document_.AddToSelection(object);
  }
  // Once for the whole group: the canvas repaints and the inspector follows.
  document_.SelectionChanged();
}

}  // namespace tessaly::reachability
