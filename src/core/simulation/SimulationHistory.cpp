/*
 * Builds the history table of a run. Name tables list the document's discrete and continuous
 * places and its timed and instantaneous transitions, and are rebuilt when the document's
 * generation changes. Record formats a row from the state after a step. It keeps that row on the
 * first call, or when the engine reports a due transition. It then fills the previous row's last
 * column with the transitions flagged due. Each column is a comma-separated list whose final comma
 * becomes a blank.
 */
#include "simulation/SimulationHistory.h"

#include <cmath>

#include "model/KelDesigner.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "simulation/SimulationEngine.h"
#include "text/NumberFormat.h"

namespace tessaly::simulation {

SimulationHistory::SimulationHistory(model::TKelDesigner& document) : document_(document) {}

// Clearing first means a rebuild never keeps pointers from an earlier pass.
void SimulationHistory::BuildNameTables() {
  discretePlaces_.clear();
  continuousPlaces_.clear();
  timed_.clear();
  instantaneous_.clear();
  for (auto& p : model::ObjectsOf<model::TclsNodeDiscrete>(document_)) discretePlaces_.push_back(&p);
  for (auto& b : model::ObjectsOf<model::TclsNodeContinuous>(document_)) continuousPlaces_.push_back(&b);
  for (auto& t : model::ObjectsOf<model::TclsTransTimed>(document_)) timed_.push_back(&t);
  for (auto& t : model::ObjectsOf<model::TclsTransInstant>(document_)) instantaneous_.push_back(&t);
  tablesGeneration_ = document_.Generation();
  tablesBuilt_ = true;
}

// The tables never point at an object that was freed or miss a new one.
void SimulationHistory::EnsureTablesCurrent() {
  if (!tablesBuilt_ || tablesGeneration_ != document_.Generation()) BuildNameTables();
}

void EndListWithBlank(std::string& list) {
  // Only a trailing comma is replaced, so the text keeps its length; an empty list stays empty.
  if (!list.empty() && list.back() == ',') list.back() = ' ';
}

void SimulationHistory::Record(const SimulationEngine& engine, double now) {
  EnsureTablesCurrent();
  // The state is read before deciding whether to keep it, so that a formula
  // error shows on every step alike, kept or not.
  HistoryRow row;
  row[2] = DiscreteColumn();
  row[3] = TimedColumn(now);
  row[4] = InstantColumn();
  row[5] = ContinuousColumn();
  if (!rows_.empty() && !engine.AnyDue()) return;

  if (!rows_.empty()) {
    std::string fired;
    const auto& transitions = engine.Transitions();
    const auto& flags = engine.DueFlags();
    // The loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < transitions.size() && i < flags.size(); ++i) {
      if (flags[i] == DueFlag::Due) fired.append("  ").append(transitions[i]->Name()).append(",");
    }
    EndListWithBlank(fired);
    rows_.back()[6] = fired;
  }
  // Row numbers start at 1 and count kept rows, not steps.
  row[0] = std::to_string(rows_.size() + 1);
  row[1] = text::FormatFixed(now, 2, 5);
  // Columns 2 to 5 lose their trailing comma; column 6 of this row stays empty until the next kept
  // row fills it.
  for (int column = 2; column <= 5; ++column) EndListWithBlank(row[static_cast<std::size_t>(column)]);
  rows_.push_back(std::move(row));
}

std::string SimulationHistory::DiscreteColumn() const {
  std::string text;
  for (const model::TclsNodeDiscrete* place : discretePlaces_) {
    // Tokens are rounded to the nearest whole count and places with 0 are left out, so 2.0 tokens
    // in p1 reads " 2p1,".
    const auto count = static_cast<long long>(std::nearbyint(place->Tokens()));
    if (count != 0) text.append(" ").append(std::to_string(count)).append(place->Name()).append(",");
  }
  return text;
}

std::string SimulationHistory::ContinuousColumn() const {
  std::string text;
  for (const model::TclsNodeContinuous* place : continuousPlaces_) {
    // Only places with a nonzero level are listed.
    if (place->Level() != 0) {
      text.append("  ").append(text::FormatFixed(place->Level(), 2, 7)).append(place->Name()).append(",");
    }
  }
  return text;
}

// An open timed transition with its remaining delay; one whose schedule is
// already behind the current time shows a negative delay.
std::string SimulationHistory::TimedColumn(double now) const {
  std::string text;
  for (const model::TclsTransTimed* t : timed_) {
    // A closed transition is marked with -1, which leaves it out of the list.
    const double remaining = t->Open() ? t->ScheduledTime() - now : -1;
    if (remaining != -1) {
      text.append("  ").append(text::FormatFixed(remaining, 2, 7)).append(t->Name()).append(",");
    }
  }
  return text;
}

std::string SimulationHistory::InstantColumn() const {
  std::string text;
  for (const model::TclsTransInstant* t : instantaneous_) {
    // Each open instantaneous transition is listed by name only, without a time.
    if (t->Open()) text.append("  ").append(t->Name()).append(",");
  }
  return text;
}

}  // namespace tessaly::simulation
