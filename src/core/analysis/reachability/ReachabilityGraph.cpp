/*
 * Holds a reachability graph's markings and arcs as parallel arrays indexed by marking number.
 * Position values live in a MarkingStore. The balances of continuous positions sit in balances_,
 * one slot per continuous position per marking. The parent, state, timedFired_ and home_ entries,
 * and each marking's arc range [arcBegin_, arcEnd_) into the flat arcs_ array, grow together in
 * Append and shrink together in KeepMarkings. Arc labels index labels_: its first entries are the
 * transition names set by SetTransitions, and later entries are chain or named labels added on
 * demand. The text functions render a marking as one line of the graph file.
 */
#include "analysis/reachability/ReachabilityGraph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "analysis/reachability/MemoryBudget.h"
#include "model/Transitions.h"
#include "text/NumberFormat.h"

namespace tessaly::reachability {

namespace {
// Returned by reference when a marking has no open-continuous text, so it must outlive every call.
const std::string kEmpty;

std::size_t Index(int m) { return static_cast<std::size_t>(m); }
}  // namespace

// A whole weight below 1e15 is kept as it is. Any other weight is replaced by the double that its
// FormatGeneral text reads back as, so a stored weight matches the text WeightsText writes for it.
double WeightAsWritten(double weight) {
  if (weight == std::trunc(weight) && std::fabs(weight) < 1e15) return weight;  // whole: written exactly
  const std::string text = text::FormatGeneral(weight);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The branches are tested in order: single digits, then the unbounded value as 'w', then whole
// numbers as integers, then anything else through FormatGeneral. For example, 3 gives "3", 12
// gives "12" and 2.5 takes the last branch.
void AppendValueText(double value, std::string& out) {
  if (value >= 0 && value < 10 && value == static_cast<double>(static_cast<int>(value))) {
    out += static_cast<char>('0' + static_cast<int>(value));  // most token counts
  } else if (value == model::kUnbounded) {
    out += 'w';
  } else if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value)).ptr;
    out.append(buffer, end);
  } else {
    out += text::FormatGeneral(value);
  }
}

namespace {

std::vector<bool> ContinuousFlags(const std::vector<Position>& positions) {
  std::vector<bool> continuous;
  for (const Position& position : positions) continuous.push_back(position.continuous);
  return continuous;
}

}  // namespace

// continuousPositions_ lists the indices of continuous positions in order. A position's place in
// that list is its slot in each marking's run of balances_.
ReachabilityGraph::ReachabilityGraph(std::vector<Position> positions)
    : positions_(std::move(positions)), store_(ContinuousFlags(positions_)) {
  for (int i = 0; i < PositionCount(); ++i) {
    if (positions_[Index(i)].continuous) continuousPositions_.push_back(i);
  }
}

int ReachabilityGraph::PositionIndex(const std::string& name) const {
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    if (positions_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string ReachabilityGraph::PositionsText() const {
  std::string text = "[";
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    if (i > 0) text += ',';
    text += positions_[i].name;
  }
  return text + "]";
}

// An out-of-range marking or position, including -1, reads as 0 rather than failing.
double ReachabilityGraph::Value(int m, int position) const {
  if (m < 0 || m >= Count() || position < 0 || position >= PositionCount()) return 0;
  return store_.Value(Index(m), Index(position));
}

std::vector<double> ReachabilityGraph::Values(int m) const {
  std::vector<double> values;
  store_.Read(Index(m), values);
  return values;
}

// balances_ is row-major with one slot per continuous position. With continuous positions {2, 5},
// Balance(m, 5) reads balances_[m*2 + 1]. A discrete position reads as 0.
double ReachabilityGraph::Balance(int m, int position) const {
  if (m < 0 || m >= Count()) return 0;
  for (std::size_t slot = 0; slot < continuousPositions_.size(); ++slot) {
    if (continuousPositions_[slot] == position) return balances_[Index(m) * continuousPositions_.size() + slot];
  }
  return 0;
}

// Every per-marking array gets one entry here, so all of them keep Count() entries. Missing
// balances are filled with 0. The new marking's arc range starts empty at the end of arcs_.
int ReachabilityGraph::Append(std::span<const double> values, std::span<const double> balances, int parent) {
  const int m = Count();
  store_.Append(values);
  if (!continuousPositions_.empty()) {
    for (std::size_t slot = 0; slot < continuousPositions_.size(); ++slot) {
      balances_.push_back(slot < balances.size() ? balances[slot] : 0.0);
    }
  }
  parent_.push_back(parent);
  state_.push_back(BuildState::New);
  timedFired_.push_back(0);
  home_.push_back(0);
  const auto end = static_cast<std::uint32_t>(arcs_.size());
  arcBegin_.push_back(end);
  arcEnd_.push_back(end);
  // openContinuous_ stays empty until SetOpenContinuous is first called. After that it keeps one
  // entry per marking.
  if (!openContinuous_.empty()) openContinuous_.emplace_back();
  return m;
}

const std::string& ReachabilityGraph::OpenContinuous(int m) const {
  return Index(m) < openContinuous_.size() ? openContinuous_[Index(m)] : kEmpty;
}

void ReachabilityGraph::SetOpenContinuous(int m, std::string text) {
  // The first call sizes the array for all existing markings.
  if (openContinuous_.size() < parent_.size()) openContinuous_.resize(parent_.size());
  openContinuous_[Index(m)] = std::move(text);
}

// Points the marking's range at the end of arcs_, so its arcs become those added next. Any arcs it
// had before stay in arcs_ but fall outside its range.
void ReachabilityGraph::BeginArcs(int m) {
  arcBegin_[Index(m)] = arcEnd_[Index(m)] = static_cast<std::uint32_t>(arcs_.size());
}

// A marking's arcs must be contiguous, so arcs can only be added to the marking whose range ends
// at the end of arcs_. Call BeginArcs(m), then add all of m's arcs before starting another
// marking.
void ReachabilityGraph::AddArc(int from, int target, int label, double weight) {
  if (arcEnd_[Index(from)] != arcs_.size()) throw std::logic_error("arcs of a marking must be added together");
  arcs_.push_back({target, label, WeightAsWritten(weight)});
  ++arcEnd_[Index(from)];
}

std::span<const GraphArc> ReachabilityGraph::Arcs(int m) const {
  return {arcs_.data() + arcBegin_[Index(m)], arcEnd_[Index(m)] - arcBegin_[Index(m)]};
}

// Rebuilds the flat array in marking order. Markings beyond arcsOfMarkings end up with no arcs.
void ReachabilityGraph::ReplaceArcs(const std::vector<std::vector<GraphArc>>& arcsOfMarkings) {
  arcs_.clear();
  for (std::size_t m = 0; m < parent_.size(); ++m) {
    arcBegin_[m] = static_cast<std::uint32_t>(arcs_.size());
    if (m < arcsOfMarkings.size()) arcs_.insert(arcs_.end(), arcsOfMarkings[m].begin(), arcsOfMarkings[m].end());
    arcEnd_[m] = static_cast<std::uint32_t>(arcs_.size());
  }
  arcs_.shrink_to_fit();
}

// Compacts in place in one forward pass. Each kept marking moves to an index no greater than its
// own, so no row is overwritten before it has been moved. For keep {1,0,1}, newIndex is {0,-1,1}:
// marking 2 becomes 1, an arc into the old marking 1 is dropped, and a parent that was dropped
// becomes -1.
void ReachabilityGraph::KeepMarkings(const std::vector<char>& keep) {
  std::vector<std::int32_t> newIndex(parent_.size(), -1);
  int kept = 0;
  for (std::size_t m = 0; m < parent_.size(); ++m) {
    if (keep[m]) newIndex[m] = kept++;
  }
  const std::size_t balanceWidth = continuousPositions_.size();
  std::vector<GraphArc> arcs;
  for (std::size_t m = 0; m < parent_.size(); ++m) {
    if (!keep[m]) continue;
    const auto to = static_cast<std::size_t>(newIndex[m]);
    store_.MoveRow(m, to);
    std::copy_n(balances_.begin() + static_cast<std::ptrdiff_t>(m * balanceWidth), balanceWidth,
                balances_.begin() + static_cast<std::ptrdiff_t>(to * balanceWidth));
    const std::int32_t parent = parent_[m];
    parent_[to] = parent >= 0 ? newIndex[static_cast<std::size_t>(parent)] : -1;
    state_[to] = state_[m];
    timedFired_[to] = timedFired_[m];
    home_[to] = home_[m];
    if (!openContinuous_.empty()) openContinuous_[to] = std::move(openContinuous_[m]);
    const auto begin = static_cast<std::uint32_t>(arcs.size());
    for (std::uint32_t a = arcBegin_[m]; a < arcEnd_[m]; ++a) {
      GraphArc arc = arcs_[a];
      arc.target = newIndex[static_cast<std::size_t>(arc.target)];
      if (arc.target >= 0) arcs.push_back(arc);
    }
    arcBegin_[to] = begin;
    arcEnd_[to] = static_cast<std::uint32_t>(arcs.size());
  }
  const auto count = static_cast<std::size_t>(kept);
  store_.Truncate(count);
  balances_.resize(count * balanceWidth);
  parent_.resize(count);
  state_.resize(count);
  timedFired_.resize(count);
  home_.resize(count);
  if (!openContinuous_.empty()) openContinuous_.resize(count);
  arcBegin_.resize(count);
  arcEnd_.resize(count);
  arcs_ = std::move(arcs);
}

namespace {

template <class T>
std::uint64_t Bytes(const std::vector<T>& array) {
  return static_cast<std::uint64_t>(array.capacity()) * sizeof(T);
}

template <class T>
std::uint64_t Growth(const std::vector<T>& array, std::size_t extra) {
  return reachability::GrowthBytes(array.size(), array.capacity(), sizeof(T), extra);
}

}  // namespace

// Counts capacities, not sizes. openContinuous_ counts only its string objects, not the text they
// own.
std::uint64_t ReachabilityGraph::MemoryBytes() const {
  return store_.MemoryBytes() + Bytes(balances_) + Bytes(parent_) + Bytes(state_) + Bytes(timedFired_) + Bytes(home_) +
         Bytes(openContinuous_) + Bytes(arcBegin_) + Bytes(arcEnd_) + Bytes(arcs_);
}

// Sums, array by array, what appending that many markings and arcs would allocate. Balances grow
// by one slot per continuous position per marking.
std::uint64_t ReachabilityGraph::GrowthBytes(std::size_t markings, std::size_t arcs) const {
  return store_.GrowthBytes(markings) + Growth(balances_, markings * continuousPositions_.size()) +
         Growth(parent_, markings) + Growth(state_, markings) + Growth(timedFired_, markings) +
         Growth(home_, markings) + Growth(arcBegin_, markings) + Growth(arcEnd_, markings) + Growth(arcs_, arcs);
}

// Label i is transition i's name for every transition. Clearing chainLabels_ and firings_ drops
// the labels and counts derived from any earlier set.
void ReachabilityGraph::SetTransitions(std::vector<model::TclsTrans*> transitions) {
  transitions_ = std::move(transitions);
  labels_.clear();
  labelTransitions_.clear();
  chainLabels_.clear();
  firings_.clear();
  for (model::TclsTrans* t : transitions_) {
    labels_.push_back(t->Name());
    labelTransitions_.push_back(t);
  }
}

// A non-empty firings_ takes precedence over the transition's own count.
int ReachabilityGraph::FireCount(int transitionIndex) const {
  if (!firings_.empty()) return firings_[Index(transitionIndex)];
  return transitions_[Index(transitionIndex)]->FireCount();
}

// A chain keeps the transition of its first link, so that following the arc
// starts with the transition that fires first.
int ReachabilityGraph::ChainLabel(int first, int second) {
  std::string text = labels_[Index(first)] + "," + labels_[Index(second)];
  // The joined names are the key, so the same pair always gets the same label. With labels t1 and
  // t2, ChainLabel(0, 1) adds "t1,t2" as label 2 on the first call and returns 2 on later calls.
  const auto [entry, added] = chainLabels_.try_emplace(text, static_cast<int>(labels_.size()));
  if (added) {
    labels_.push_back(std::move(text));
    labelTransitions_.push_back(labelTransitions_[Index(first)]);
  }
  return entry->second;
}

// A known transition's label is its index. Any other name shares the chainLabels_ map with chain
// labels, so one name always maps to one label.
int ReachabilityGraph::NamedLabel(const std::string& name, model::TclsTrans* transition) {
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    if (transitions_[i] == transition) return static_cast<int>(i);
  }
  const auto [entry, added] = chainLabels_.try_emplace(name, static_cast<int>(labels_.size()));
  if (added) {
    labels_.push_back(name);
    labelTransitions_.push_back(transition);
  }
  return entry->second;
}

std::string ReachabilityGraph::ValuesText(int m) const {
  std::string text;
  for (int i = 0; i < PositionCount(); ++i) {
    if (i > 0) text += ',';
    AppendValueText(store_.Value(Index(m), Index(i)), text);
  }
  return text;
}

// Writes each arc as label, ">M" and target, each followed by ';', for example "t1>M4;".
std::string ReachabilityGraph::ArcsText(int m) const {
  std::string text;
  for (const GraphArc& arc : Arcs(m)) {
    text += Label(arc.label);
    text += ">M";
    text += std::to_string(arc.target);
    text += ';';
  }
  return text;
}

// Writes one weight per arc, in the same order as ArcsText.
std::string ReachabilityGraph::WeightsText(int m) const {
  std::string text;
  for (const GraphArc& arc : Arcs(m)) {
    text += text::FormatGeneral(arc.weight);
    text += ';';
  }
  return text;
}

namespace {

// The text of a value written at `at`, as AppendValueText writes it; the
// end of the text. Room for kValueRoom characters is enough for any value.
constexpr std::size_t kValueRoom = 32;
// Repeats the single-digit case so the most common values avoid building a string.
char* WriteValueText(double value, char* at) {
  if (value >= 0 && value < 10 && value == static_cast<double>(static_cast<int>(value))) {
    *at = static_cast<char>('0' + static_cast<int>(value));  // most token counts
    return at + 1;
  }
  std::string text;
  AppendValueText(value, text);
  return std::copy(text.begin(), text.end(), at);
}

// Room for "M" + a marking number + a separator.
constexpr std::size_t kNumberRoom = 16;

// Returns the end of the copied text so calls can be chained.
char* WriteText(std::string_view text, char* at) { return std::copy(text.begin(), text.end(), at); }

}  // namespace

// The graph file holds a line per marking, so a line is written through a
// pointer into room made for it at once rather than piece by piece.
void ReachabilityGraph::AppendGraphLine(int m, bool reduced, std::string& out) const {
  const std::span<const GraphArc> arcs = Arcs(m);
  // kValueRoom plus a comma per value, kNumberRoom per arc for ">M", target and ';', and twice
  // kNumberRoom for "M", the marking number and the fixed text. Three positions and one arc
  // labelled "t1" reserve 32 + 99 + 18 = 149 bytes.
  std::size_t room = 2 * kNumberRoom + positions_.size() * (kValueRoom + 1);
  for (const GraphArc& arc : arcs) room += Label(arc.label).size() + kNumberRoom;
  const std::size_t start = out.size();
  out.resize(start + room);
  char* const begin = out.data() + start;
  char* at = begin;
  char* const numbersEnd = begin + room;  // to_chars never needs more than the room left
  *at++ = 'M';
  at = std::to_chars(at, numbersEnd, m).ptr;
  at = WriteText(" = [", at);
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    if (i > 0) *at++ = ',';
    at = WriteValueText(store_.Value(Index(m), i), at);
  }
  at = WriteText("] [", at);
  for (const GraphArc& arc : arcs) {
    at = WriteText(Label(arc.label), at);
    at = WriteText(">M", at);
    at = std::to_chars(at, numbersEnd, arc.target).ptr;
    *at++ = ';';
  }
  // Trims the unused part of the reserved room.
  out.resize(start + static_cast<std::size_t>(at - begin));
  // A reduced graph's line ends with two backslashes followed by the arc weights.
  if (reduced) {
    out += "\\\\";
    out += WeightsText(m);
  }
}

// Builds a single line into a fresh string through AppendGraphLine.
std::string ReachabilityGraph::GraphLine(int m, bool reduced) const {
  std::string line;
  AppendGraphLine(m, reduced, line);
  return line;
}

}  // namespace tessaly::reachability
