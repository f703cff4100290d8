#include "simulation/SimulationEngine.h"

#include <cmath>
#include <limits>
#include <utility>

#include "model/ArcCollection.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::simulation {

using model::TclsLink;
using model::TclsTrans;

namespace {

bool IsInstantaneous(const TclsTrans& t) { return t.Kind() == model::TransitionKind::Instantaneous; }
bool IsTimed(const TclsTrans& t) { return t.Kind() == model::TransitionKind::Timed; }
bool IsContinuous(const TclsTrans& t) { return t.Kind() == model::TransitionKind::Continuous; }

// Only arcs that carry something are animated: normal, continuous and flow
// arcs.
bool CarriesTokens(const TclsLink& arc) {
  const model::ArcKind kind = arc.Kind();
  return kind == model::ArcKind::Normal || kind == model::ArcKind::Flow || kind == model::ArcKind::Continuous;
}

double DelayOf(TclsTrans& t) {
  return IsTimed(t) ? static_cast<model::TclsTransTimed&>(t).Delay().Value_Actual() : 0.0;
}

// How far an instantaneous transition is ahead of its share of the firings.
// A transition without a positive share (no discrete place feeds it, or the
// weights of its places sum to 0) claims nothing: its quotient is infinite,
// so it goes after those with a share and keeps its shuffled place among its
// like.
double FiringQuotient(const TclsTrans& t) {
  const double share = static_cast<const model::TclsTransInstant&>(t).WeightShare();
  if (!(share > 0) || !std::isfinite(share)) return std::numeric_limits<double>::infinity();
  return t.FireCount() / share;
}

// Sets every arc's progress back to 0 however the animation ends.
class ProgressReset {
 public:
  explicit ProgressReset(const std::vector<TclsLink*>& arcs) : arcs_(arcs) {}
  ~ProgressReset() {
    for (TclsLink* arc : arcs_) arc->SetProgress(0);
  }
  ProgressReset(const ProgressReset&) = delete;
  ProgressReset& operator=(const ProgressReset&) = delete;

 private:
  const std::vector<TclsLink*>& arcs_;
};

}  // namespace

// A selection pass over the instantaneous entries only.
void OrderByFiringShare(std::vector<TclsTrans*>& dueList) {
  const std::size_t n = dueList.size();
  for (std::size_t q = 0; q + 1 < n; ++q) {
    if (!IsInstantaneous(*dueList[q])) continue;
    for (std::size_t p = q + 1; p < n; ++p) {
      if (!IsInstantaneous(*dueList[p])) continue;
      if (FiringQuotient(*dueList[p]) < FiringQuotient(*dueList[q])) std::swap(dueList[q], dueList[p]);
    }
  }
}

double AnimationIncrement(int speedPosition) {
  const double increment = (100 - speedPosition) / 300.0;
  return increment < 0.001 ? 0.02 : increment;
}

int FrameMilliseconds(int speedPosition) {
  constexpr int kDisplayPeriodMilliseconds = 16;
  return speedPosition >= kFullAnimationSpeed ? 0 : kDisplayPeriodMilliseconds;
}

SimulationEngine::SimulationEngine(model::TKelDesigner& document) : document_(document) {}

// The engine walks its own lists of the document's places, transitions and
// arcs; they are taken again whenever an object was added, removed or
// renamed, so that they never point at a freed object.
void SimulationEngine::CollectObjects() {
  transitions_.clear();
  discretePlaces_.clear();
  arcs_.clear();
  for (TclsTrans& t : model::ObjectsOf<TclsTrans>(document_)) transitions_.push_back(&t);
  for (auto& p : model::ObjectsOf<model::TclsNodeDiscrete>(document_)) discretePlaces_.push_back(&p);
  for (TclsLink& arc : model::ObjectsOf<TclsLink>(document_)) arcs_.push_back(&arc);
  dueFlags_.assign(transitions_.size(), DueFlag::NotDue);
  open_.assign(transitions_.size(), 0);
  collectedGeneration_ = document_.Generation();
  collected_ = true;
}

void SimulationEngine::EnsureObjectsCurrent() {
  if (!collected_ || collectedGeneration_ != document_.Generation()) CollectObjects();
}

void SimulationEngine::CollectAllArcs() {
  model::CollectArcsOfAll(document_);
  for (TclsTrans* t : transitions_) t->SetScheduledTime(0);
}

void SimulationEngine::ResetGenerator() {
  if (fixedSeed_) generator_.SetSeed(*fixedSeed_);
}

double SimulationEngine::PrepareRun() {
  CollectObjects();
  CollectAllArcs();
  double d = 2147483647;
  for (TclsTrans* t : transitions_) {
    if (IsTimed(*t)) {
      const double delay = DelayOf(*t);
      if (delay < d) d = delay;
    } else if (IsContinuous(*t) && d > 1) {
      d = 1;
    }
  }
  ComputeWeightShares();
  ResetGenerator();
  document_.SetSimulationMode(true);
  document_.Refresh();
  currentTime_ = 0;
  previousTime_ = 0;
  timeIncrement_ = 0;
  return d;
}

// Each instantaneous transition's share of the firings its discrete input
// places allow: its WeightSpeed over the sum of those of every instantaneous
// transition the place feeds (a transition fed twice counts twice).
void SimulationEngine::ComputeWeightShares() {
  std::vector<std::pair<model::TclsTransInstant*, double>> fed;
  for (model::TclsNodeDiscrete* place : discretePlaces_) {
    fed.clear();
    double sum = 0;
    for (TclsLink* arc : place->OutputArcs()) {
      auto* t = dynamic_cast<model::TclsTransInstant*>(arc->Destination());
      if (t == nullptr) continue;
      const double weight = t->WeightSpeed().Value_Actual();
      fed.emplace_back(t, weight);
      sum += weight;
    }
    if (sum == 0) continue;
    for (auto& [t, weight] : fed) t->SetWeightShare(weight / sum);
  }
}

void SimulationEngine::ResetRun() {
  EnsureObjectsCurrent();
  currentTime_ = 0;
  previousTime_ = 0;
  timeIncrement_ = 0;
  CollectAllArcs();
  ResetGenerator();
}

void SimulationEngine::AdvanceClock() {
  previousTime_ = currentTime_;
  currentTime_ += timeIncrement_;
}

void SimulationEngine::Step(double timeStep) {
  EnsureObjectsCurrent();
  const double now = currentTime_;
  const double dt = currentTime_ - previousTime_;
  animatedArcs_.clear();
  dueList_.clear();
  firedList_.clear();
  CacheWeights();
  ScheduleAndFindDue(now);
  if (!dueList_.empty()) {
    Shuffle();
    OrderByFiringShare(dueList_);
  }
  FireInputSide(dt);
  Animate();
  AnimateOutputArcs();
  FireOutputSide(dt);

  // Open is tested once for both the time increment and the new schedules:
  // nothing changes the net between the two.
  TestOpen(open_);
  timeIncrement_ = timeStep;
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    if (open_[i] && IsInstantaneous(*transitions_[i])) timeIncrement_ = 0;
  }
  UpdateSchedules(open_, now);
}

void SimulationEngine::CacheWeights() {
  for (TclsLink* arc : arcs_) arc->CacheWeight();
}

void SimulationEngine::TestOpen(std::vector<char>& open) const {
  for (std::size_t i = 0; i < transitions_.size(); ++i) open[i] = transitions_[i]->Open() ? 1 : 0;
}

void SimulationEngine::UpdateSchedules(const std::vector<char>& open, double now) {
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    TclsTrans& t = *transitions_[i];
    if (!open[i]) {
      t.SetScheduledTime(0);
    } else if (t.ScheduledTime() == 0) {
      t.SetScheduledTime(now + DelayOf(t));
    }
  }
}

// Schedules, due flags and the due list all read the same Open values: the
// net does not change between them, so one test per transition serves all.
void SimulationEngine::ScheduleAndFindDue(double now) {
  TestOpen(open_);
  UpdateSchedules(open_, now);
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    const bool due = open_[i] && transitions_[i]->ScheduledTime() <= now;
    dueFlags_[i] = due ? DueFlag::Due : DueFlag::NotDue;
    if (due) dueList_.push_back(transitions_[i]);
  }
  anyDue_ = !dueList_.empty();
}

void SimulationEngine::Shuffle() {
  const auto n = static_cast<std::uint32_t>(dueList_.size());
  if (!fixedSeed_) generator_.SeedFromClock();
  for (std::uint32_t k = 0; k < 2 * n; ++k) {
    const std::uint32_t i = generator_.Below(n);
    const std::uint32_t j = generator_.Below(n);
    std::swap(dueList_[i], dueList_[j]);
  }
}

// An earlier entry may have taken the tokens of a later one: each is tested
// again and passed over when no longer open.
void SimulationEngine::FireInputSide(double dt) {
  for (TclsTrans* t : dueList_) {
    if (!t->Open()) continue;
    if (IsContinuous(*t)) {
      t->FlowInputs(dt);
    } else {
      t->FireInputs();
      if (IsTimed(*t)) t->SetScheduledTime(0);
    }
    for (TclsLink* arc : t->InputArcs()) {
      if (CarriesTokens(*arc)) animatedArcs_.push_back(arc);
    }
    firedList_.push_back(t);
  }
}

void SimulationEngine::AnimateOutputArcs() {
  animatedArcs_.clear();
  for (TclsTrans* t : firedList_) {
    for (TclsLink* arc : t->OutputArcs()) {
      if (CarriesTokens(*arc)) animatedArcs_.push_back(arc);
    }
  }
  Animate();
}

void SimulationEngine::FireOutputSide(double dt) {
  for (TclsTrans* t : firedList_) {
    if (IsContinuous(*t)) {
      t->FlowOutputs(dt);
    } else {
      t->FireOutputs();
    }
  }
}

// Frames run from progress 0 until it reaches 1, shown even when no arc
// moves, so that every step takes the same time on screen.
void SimulationEngine::Animate() {
  if (view_ == nullptr) return;
  ProgressReset reset(animatedArcs_);
  const double increment = AnimationIncrement(view_->SpeedPosition());
  double progress = 0;
  do {
    for (TclsLink* arc : animatedArcs_) arc->SetProgress(progress);
    progress += increment;
    document_.Refresh();
    view_->ShowFrame();
  } while (progress < 1);
}

}  // namespace tessaly::simulation
