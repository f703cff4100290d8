#include "analysis/reachability/ClassicalBuilder.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <compare>
#include <span>
#include <utility>
#include <unordered_map>

#include "host/Progress.h"
#include "model/ArcCollection.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::reachability {

using model::TclsTrans;

namespace {

bool IsInstantaneous(const TclsTrans& t) { return t.Kind() == model::TransitionKind::Instantaneous; }
bool IsTimed(const TclsTrans& t) { return t.Kind() == model::TransitionKind::Timed; }
bool IsContinuous(const TclsTrans& t) { return t.Kind() == model::TransitionKind::Continuous; }

bool PassesFilter(const GroupFilter& filter, const model::TKelObject& object) {
  return !filter || filter(object);
}

// The weight formula a conflict is resolved by.
double ConflictWeight(TclsTrans& t) {
  if (auto* instant = dynamic_cast<model::TclsTransInstant*>(&t)) return instant->WeightSpeed().Value_Actual();
  if (auto* timed = dynamic_cast<model::TclsTransTimed*>(&t)) return timed->Rate().Value_Actual();
  return 0;
}

double PlaceValue(const Position& position) {
  if (position.continuous) return static_cast<const model::TclsNodeContinuous*>(position.place)->Level();
  return static_cast<const model::TclsNodeDiscrete*>(position.place)->Tokens();
}

}  // namespace

int BareNumber(std::string_view name) {
  const std::string_view digits = name.size() > 1 ? name.substr(1, 5) : std::string_view{};
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return INT_MAX;
  return number;
}

int PositionKey(std::string_view name) {
  const int number = BareNumber(name);
  if (number == INT_MAX) return INT_MAX;
  return !name.empty() && name.front() == 'b' ? number + 100 : number;
}

std::vector<Position> OrderPositions(const std::vector<Position>& added) {
  std::vector<Position> positions;
  for (const Position& position : added) {
    const int key = PositionKey(position.name);
    auto at = positions.begin();
    while (at != positions.end() && !(BareNumber(at->name) > key)) ++at;
    positions.insert(at, position);
  }
  return positions;
}

std::vector<Position> OrderPositions(const model::TKelDesigner& document, const GroupFilter& filter) {
  std::vector<Position> added;
  for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document)) {
    if (!PassesFilter(filter, place)) continue;
    added.push_back({place.Name(), place.AsContinuousPlace() != nullptr, &place});
  }
  return OrderPositions(added);
}

ClassicalBuilder::ClassicalBuilder(model::TKelDesigner& document, Progress& progress, BuildSettings settings,
                                   GroupFilter filter)
    : document_(document), progress_(progress), settings_(settings), filter_(std::move(filter)) {}

ClassicalBuilder::~ClassicalBuilder() = default;

void ClassicalBuilder::CollectTransitions() {
  std::vector<TclsTrans*> transitions;
  for (TclsTrans& t : model::ObjectsOf<TclsTrans>(document_)) {
    if (PassesFilter(filter_, t)) transitions.push_back(&t);
  }
  if (!filter_) {
    model::CollectArcsOfAll(document_);
  } else {
    auto passes = [this](const model::TclsLink& arc) { return filter_(arc); };
    for (TclsTrans* t : transitions) t->CollectArcs(passes);
    for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document_)) {
      if (filter_(place)) place.CollectArcs();
    }
  }
  graph_->SetTransitions(std::move(transitions));
}

void ClassicalBuilder::Prepare() {
  graph_ = std::make_unique<ReachabilityGraph>(OrderPositions(document_, filter_));
  index_ = std::make_unique<MarkingIndex>(graph_->Store());
  memoryGuard_ = std::make_unique<MemoryGuard>(settings_.memoryBudget);
  CollectTransitions();
  accelerable_.clear();
  for (const Position& position : graph_->Positions()) accelerable_.push_back(MayBeUnbounded(position) ? 1 : 0);
  exploreCursor_ = 0;
  reserveExplored_ = reserveCount_ = 0;
  shownGauge_ = -1;
  limitReached_ = false;
  noDeadMarking_ = true;
  FindTouchedPositions();
  CaptureMarking();
  conflictSets_ = BuildConflictSets(document_);
  const int m0 = graph_->Append(values_, balances_, -1);
  terms_.assign(1, MarkingIndex::SumOfTerms(values_));
  index_->Insert(m0, MarkingIndex::Finish(terms_[0]));
  chainMinSum_.clear();
  chainExact_.clear();
  RecordChain(-1);
  if (settings_.balanceCalculation) graph_->SetOpenContinuous(m0, OpenContinuousText());
}

// A place that its own limit keeps bounded (a capacity, a continuous bound
// below the unbounded value) is never accelerated to it:
// its count cannot grow without end, whatever the covering ancestor says.
bool ClassicalBuilder::MayBeUnbounded(const Position& position) const {
  if (position.continuous) {
    return static_cast<const model::TclsNodeContinuous*>(position.place)->BoundMax() >= model::kUnbounded;
  }
  return !static_cast<const model::TclsNodeDiscrete*>(position.place)->HasCapacityLimit();
}

// Values are read with -0 turned into 0 (they compare equal, and the index
// hashes their bits), and summed on the way for the unbounded-net control.
void ClassicalBuilder::CaptureMarking() {
  const auto& positions = graph_->Positions();
  values_.resize(positions.size());
  balances_.clear();
  for (std::size_t i = 0; i < positions.size(); ++i) {
    values_[i] = PlaceValue(positions[i]) + 0.0;

    if (positions[i].continuous) {
      balances_.push_back(static_cast<const model::TclsNodeContinuous*>(positions[i].place)->Balance());
    }
  }
  SummariseCaptured();
}

void ClassicalBuilder::SummariseCaptured() {
  double sum = 0, magnitude = 0;
  bool whole = true;
  for (const double value : values_) {
    sum += value;
    magnitude += std::fabs(value);
    whole = whole && std::fabs(value) < 0x1p52 && value == static_cast<double>(static_cast<long long>(value));
  }
  capturedSum_ = sum;
  capturedMagnitude_ = magnitude;
  capturedSumExact_ = whole && magnitude < 0x1p52;
}

void ClassicalBuilder::FindTouchedPositions() {
  const auto& positions = graph_->Positions();
  incremental_ = std::none_of(positions.begin(), positions.end(), [](const Position& p) { return p.continuous; });
  std::unordered_map<const model::TKelObject*, int> positionOf;
  for (std::size_t i = 0; i < positions.size(); ++i) positionOf.emplace(positions[i].place, static_cast<int>(i));
  touched_.clear();
  for (const TclsTrans* t : graph_->Transitions()) {
    std::vector<int> touched;
    auto add = [&](const model::TKelObject* place) {
      const auto found = positionOf.find(place);
      if (found != positionOf.end()) touched.push_back(found->second);
    };
    for (const model::TclsLink* arc : t->InputArcs()) add(arc->Source());
    for (const model::TclsLink* arc : t->OutputArcs()) add(arc->Destination());
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    touched_.push_back(std::move(touched));
  }
  PlanFirings(positionOf);
}

void ClassicalBuilder::PlanFirings(const std::unordered_map<const model::TKelObject*, int>& positionOf) {
  plans_.clear();
  netUnused_ = false;
  lastExplored_ = lastFired_ = -1;
  if (!incremental_ || filter_ || settings_.balanceCalculation) return;
  bool everyOnePlanned = true;
  for (const TclsTrans* t : graph_->Transitions()) {
    plans_.push_back(FiringPlan::For(*t, positionOf));
    everyOnePlanned = everyOnePlanned && (plans_.back() || IsContinuous(*t));
  }
  netUnused_ = everyOnePlanned && !settings_.priorityMode && !settings_.removeUnsteady;
  graph_->KeepFiringCounts();
}

const FiringPlan* ClassicalBuilder::PlanOf(int transitionIndex) const {
  if (plans_.empty()) return nullptr;
  const auto& plan = plans_[static_cast<std::size_t>(transitionIndex)];
  return plan ? &*plan : nullptr;
}

void ClassicalBuilder::ShowLastFiringInNet() {
  if (lastExplored_ < 0) return;
  ApplyMarking(lastExplored_);
  const FiringPlan* plan = lastFired_ >= 0 ? PlanOf(lastFired_) : nullptr;
  if (plan == nullptr) return;
  graph_->ReadValues(lastExplored_, applied_);
  plan->Fire(applied_);
  const auto& positions = graph_->Positions();
  for (const int i : touched_[static_cast<std::size_t>(lastFired_)]) {
    const auto at = static_cast<std::size_t>(i);
    static_cast<model::TclsNodeDiscrete*>(positions[at].place)->SetTokens(applied_[at]);
  }
}

void ClassicalBuilder::RestoreTouched(const std::vector<int>& touched) {
  const auto& positions = graph_->Positions();
  for (const int i : touched) {
    const auto at = static_cast<std::size_t>(i);
    if (PlaceValue(positions[at]) == kValues_[at]) continue;
    static_cast<model::TclsNodeDiscrete*>(positions[at].place)->SetTokens(kValues_[at]);
  }
}

std::string ClassicalBuilder::OpenContinuousText() const {
  std::string text;
  for (TclsTrans* t : graph_->Transitions()) {
    if (!IsContinuous(*t) || !t->Open()) continue;
    if (!text.empty()) text += ',';
    text += t->Name();
  }
  return text;
}

// Only positions whose value differs are written: writing a place its own
// value changes nothing, and after one firing only a few places differ.
void ClassicalBuilder::ApplyMarking(int m) {
  const auto& positions = graph_->Positions();
  graph_->ReadValues(m, applied_);
  const std::vector<double>& values = applied_;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Position& position = positions[i];
    if (PlaceValue(position) == values[i]) continue;
    if (position.continuous) {
      static_cast<model::TclsNodeContinuous*>(position.place)->SetLevel(values[i]);
    } else {
      static_cast<model::TclsNodeDiscrete*>(position.place)->SetTokens(values[i]);
    }
  }
}

void ClassicalBuilder::ResetInitialMarking() {
  if (graph_ && graph_->Count() > 0) ApplyMarking(0);
}

const std::vector<TclsTrans*>& ClassicalBuilder::EnabledTransitions(bool priorityMode) {
  enabled_.clear();
  enabledLabels_.clear();
  const auto& transitions = graph_->Transitions();
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    TclsTrans* t = transitions[i];
    const FiringPlan* plan = PlanOf(static_cast<int>(i));
    if (IsContinuous(*t) || !(plan != nullptr ? plan->Open(kValues_) : t->Open())) continue;
    // Without priority mode every open transition ties.
    std::weak_ordering comparison = std::weak_ordering::equivalent;
    if (priorityMode && !enabled_.empty()) comparison = t->ComparePriority(*enabled_.front());
    if (comparison > 0) {  // the new one wins
      enabled_.clear();
      enabledLabels_.clear();
    }
    if (comparison >= 0) {
      enabled_.push_back(t);
      enabledLabels_.push_back(graph_->TransitionLabel(static_cast<int>(i)));
    }
  }
  return enabled_;
}

// Each enabled member of a conflict set gets its weight over the sum of the
// weights of the set's enabled members. A set whose enabled weights sum to 0
// gives them equal shares, so that the shares still sum to 1.
void ClassicalBuilder::ComputeWeights() {
  weights_.assign(enabled_.size(), 1.0);
  std::vector<char> done(enabled_.size(), 0);
  std::vector<std::size_t> members;
  std::vector<double> values;
  for (const ConflictSet& set : conflictSets_) {
    members.clear();
    values.clear();
    double sum = 0;
    for (TclsTrans* t : set.transitions) {
      for (std::size_t e = 0; e < enabled_.size(); ++e) {
        if (enabled_[e] != t) continue;
        members.push_back(e);
        values.push_back(ConflictWeight(*t));
        sum += values.back();
      }
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
      weights_[members[k]] = sum != 0 ? values[k] / sum : 1.0 / static_cast<double>(members.size());
      done[members[k]] = 1;
    }
  }
}

// For the marking just captured and appended (its sum is the captured one).
void ClassicalBuilder::RecordChain(int parent) {
  const double sum = capturedSum_;
  const bool exact = capturedSumExact_;
  const bool hasParent = parent >= 0;
  chainMinSum_.push_back(hasParent ? std::min(sum, chainMinSum_[static_cast<std::size_t>(parent)]) : sum);
  chainExact_.push_back(exact && (!hasParent || chainExact_[static_cast<std::size_t>(parent)]));
}

// The nearest ancestor on the parent chain that the new marking covers marks
// every position where the new marking is greater as unbounded.
//
// An ancestor that is covered but not equal has a smaller sum of values. So
// when no ancestor's sum is below the new marking's, the walk cannot change
// anything and is skipped: a conservative net never walks.
bool ClassicalBuilder::ApplyOmega(int parent) {
  const double sum = capturedSum_;
  const bool exact = capturedSumExact_;
  const double smallest = chainMinSum_[static_cast<std::size_t>(parent)];
  if (smallest > sum || (smallest == sum && exact && chainExact_[static_cast<std::size_t>(parent)])) return false;
  for (int a = parent; a >= 0;) {
    graph_->ReadValues(a, ancestor_);
    const std::vector<double>& ancestor = ancestor_;
    bool covered = true;
    for (std::size_t i = 0; i < values_.size() && covered; ++i) covered = !(ancestor[i] > values_[i]);
    if (covered) {
      bool changed = false;
      for (std::size_t i = 0; i < values_.size(); ++i) {
        if (ancestor[i] < values_[i] && accelerable_[i]) {
          values_[i] = model::kUnbounded;
          changed = true;
        }
      }
      return changed;
    }
    if (a == 0) return false;
    a = graph_->Parent(a);
  }
  return false;
}

// While the net goes unused, it is brought up to date whenever a pass
// ends, however it ends.
bool ClassicalBuilder::ExplorePass() {
  if (!netUnused_) return ExploreMarkings();
  try {
    const bool appended = ExploreMarkings();
    ShowLastFiringInNet();
    return appended;
  } catch (...) {
    ShowLastFiringInNet();
    throw;
  }
}

bool ClassicalBuilder::ExploreMarkings() {
  const int end = graph_->Count();
  bool appended = false;
  for (int k = exploreCursor_; k < end; ++k) {
    if (graph_->State(k) != BuildState::New) continue;
    ++exploreCursor_;
    progress_.ProcessEvents();
    if (graph_->Count() >= settings_.markingsLimit) {
      limitReached_ = true;
      return false;
    }
    if (progress_.StopRequested()) return false;
    if (memoryGuard_->Due(k)) {
      memoryGuard_->Check(k, graph_->Count(), graph_->ArcCount(),
                          [this](std::size_t markings, std::size_t arcs) { return Forecast(markings, arcs); });
      ReserveIndex(k);
    }
    const int gauge = static_cast<int>(std::lround(100.0 * graph_->Count() / settings_.markingsLimit));
    if (gauge != shownGauge_) {
      shownGauge_ = gauge;
      progress_.SetGauge(gauge);
    }
    const int before = graph_->Count();
    Explore(k);
    appended = appended || graph_->Count() > before;
  }
  return appended;
}

// Breadth first, the markings found but not yet explored are the parents of
// the next layer: at the pace of the stretch since the last check, they
// bring about that many times the pace in new markings. The index makes room
// for them at once instead of doubling step by step, when the room fits the
// memory budget.
void ClassicalBuilder::ReserveIndex(int explored) {
  const int count = graph_->Count();
  const int stretch = explored - reserveExplored_;
  if (stretch > 0 && count > reserveCount_) {
    const double pace = static_cast<double>(count - reserveCount_) / stretch;
    const auto expected = static_cast<std::size_t>(pace * (count - explored));
    const std::size_t growth = index_->GrowthBytes(expected);
    if (growth > 0 && Forecast(0, 0).inUse + growth < memoryGuard_->Budget()) {
      index_->Reserve(static_cast<std::size_t>(count) + expected);
    }
  }
  reserveExplored_ = explored;
  reserveCount_ = count;
}

// A successor whose touched positions did not all fit is packed whole; if
// it still does not fit, it is no marking of the graph yet.
bool ClassicalBuilder::PackSuccessor(bool packedIncrementally) {
  return packedIncrementally || graph_->Store().Encode(values_, row_);
}

MemoryForecast ClassicalBuilder::Forecast(std::size_t markings, std::size_t arcs) const {
  auto bytes = [](const auto& array) { return array.capacity() * sizeof(array[0]); };
  auto growth = [markings](const auto& array) {
    return GrowthBytes(array.size(), array.capacity(), sizeof(array[0]), markings);
  };
  return {graph_->MemoryBytes() + index_->MemoryBytes() + bytes(terms_) + bytes(chainMinSum_) + bytes(chainExact_),
          graph_->GrowthBytes(markings, arcs) + index_->GrowthBytes(markings) + growth(terms_) +
              growth(chainMinSum_) + growth(chainExact_)};
}

// Every enabled transition fires from K in turn. Between firings the net is
// put back to K; without continuous positions only the places the last
// firing touched need it, and the successor is K with those places read again.
// A transition with a firing plan fires on K's values and leaves the net as
// it is; the net is made to show its firing only when it was the last.
void ClassicalBuilder::Explore(int k) {
  graph_->SetState(k, BuildState::Started);
  if (!netUnused_) ApplyMarking(k);
  graph_->ReadValues(k, kValues_);
  EnabledTransitions(settings_.priorityMode);
  weights_.assign(enabled_.size(), 0.0);
  if (settings_.removeUnsteady) ComputeWeights();
  if (enabled_.empty()) noDeadMarking_ = false;
  graph_->BeginArcs(k);
  lastExplored_ = k;
  lastFired_ = -1;
  const std::uint64_t kTerms = terms_[static_cast<std::size_t>(k)];
  if (incremental_) {
    values_ = kValues_;
    SummariseCaptured();
    kSum_ = capturedSum_;
    kMagnitude_ = capturedMagnitude_;
    kSumExact_ = capturedSumExact_;
  }
  const std::vector<int>* lastTouched = nullptr;
  const auto& positions = graph_->Positions();
  const MarkingStore& store = graph_->Store();
  const auto kRow = store.Row(static_cast<std::size_t>(k));
  kRow_.assign(kRow.begin(), kRow.end());  // the store moves as markings are appended
  row_.resize(kRow_.size());
  for (std::size_t e = 0; e < enabled_.size(); ++e) {
    TclsTrans* t = enabled_[e];
    const FiringPlan* plan = PlanOf(enabledLabels_[e]);
    std::uint64_t terms = kTerms;
    bool packedIncrementally = false;  // row_ holds K's row with the touched positions written
    if (!plans_.empty()) graph_->AddFiring(enabledLabels_[e]);
    lastFired_ = enabledLabels_[e];
    if (incremental_) {
      graph_->SetState(k, BuildState::Fired);
      values_ = kValues_;
      if (plan != nullptr) {
        plan->Fire(values_);
      } else {
        if (lastTouched != nullptr) RestoreTouched(*lastTouched);
        t->Fire();
      }
      const auto& touched = touched_[static_cast<std::size_t>(enabledLabels_[e])];
      // Whole values add up exactly in any order, so the sum can follow the
      // touched places too; otherwise it is summed again in order.
      double sum = kSum_, magnitude = kMagnitude_;  // bounds every partial sum
      bool exact = kSumExact_;
      std::copy(kRow_.begin(), kRow_.end(), row_.begin());
      packedIncrementally = true;
      for (const int i : touched) {
        const auto at = static_cast<std::size_t>(i);
        const double value = (plan != nullptr ? values_[at] : PlaceValue(positions[at])) + 0.0;
        values_[at] = value;
        packedIncrementally = packedIncrementally && store.EncodeAt(at, value, row_.data());
        terms += MarkingIndex::Term(at, value) - MarkingIndex::Term(at, kValues_[at]);
        sum += value - kValues_[at];
        magnitude += std::fabs(value) + std::fabs(kValues_[at]);
        exact = exact && std::fabs(value) < 0x1p52 && value == static_cast<double>(static_cast<long long>(value));
      }
      if (exact && magnitude < 0x1p52) {
        capturedSum_ = sum;
        capturedSumExact_ = true;
      } else {
        SummariseCaptured();
      }
      if (plan == nullptr) lastTouched = &touched;
    } else {
      ApplyMarking(k);
      graph_->SetState(k, BuildState::Fired);
      t->Fire();
      CaptureMarking();
      terms = MarkingIndex::SumOfTerms(values_);
    }
    if (IsTimed(*t)) graph_->SetTimedFired(k);
    const double weight = IsInstantaneous(*t) ? weights_[e] : 1.0;
    if (settings_.unboundedControl && ApplyOmega(k)) {
      terms = MarkingIndex::SumOfTerms(values_);
      SummariseCaptured();
      packedIncrementally = false;
    }
    const std::uint64_t hash = MarkingIndex::Finish(terms);
    // Values that do not fit the store's cells belong to no marking yet.
    const int found = PackSuccessor(packedIncrementally) ? index_->Find(row_.data(), hash) : -1;
    if (found >= 0) {
      graph_->AddArc(k, found, enabledLabels_[e], weight);
      continue;
    }
    graph_->AddArc(k, graph_->Count(), enabledLabels_[e], weight);
    const int n = graph_->Append(values_, balances_, k);
    if (store.RowBytes() != kRow_.size()) {  // the cells widened: K's row is packed again
      const auto widened = store.Row(static_cast<std::size_t>(k));
      kRow_.assign(widened.begin(), widened.end());
      row_.resize(kRow_.size());
    }
    terms_.push_back(terms);
    index_->Insert(n, hash);
    RecordChain(k);
    if (settings_.balanceCalculation) graph_->SetOpenContinuous(n, OpenContinuousText());
  }
  if (!netUnused_ && lastFired_ >= 0 && PlanOf(lastFired_) != nullptr) ShowLastFiringInNet();
}

}  // namespace tessaly::reachability
