#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessaly::model {
class TKelDesigner;
class TclsNodeContinuous;
class TclsNodeDiscrete;
class TclsTransInstant;
class TclsTransTimed;
}  // namespace tessaly::model

namespace tessaly::simulation {

class SimulationEngine;

// One row of the history table: number, time, discrete marking, enabled
// timed transitions, enabled instantaneous transitions, continuous levels,
// and the transitions due at the step after the row.
using HistoryRow = std::array<std::string, 7>;

inline constexpr std::array<const char*, 7> kHistoryHeaders = {
    "#", "Time", "Discrete place", "En. t[i] timed", "En. t[i] instant", "Continuous place",
    "Fires t[j]; enabled, fires u[j]"};

// The history of a run: a row for the first step and for every step in which
// something was due, each listing the state after the step.
class SimulationHistory {
 public:
  explicit SimulationHistory(model::TKelDesigner& document);

  // The objects whose state the rows show, by kind in document order; any
  // number of each.
  void BuildNameTables();
  // Records the state after the engine's last step at time `now`.
  void Record(const SimulationEngine& engine, double now);
  void Clear() { rows_.clear(); }
  const std::vector<HistoryRow>& Rows() const { return rows_; }

 private:
  void EnsureTablesCurrent();
  std::string DiscreteColumn() const;
  std::string ContinuousColumn() const;
  std::string TimedColumn(double now) const;
  std::string InstantColumn() const;

  model::TKelDesigner& document_;
  std::uint64_t tablesGeneration_ = 0;
  bool tablesBuilt_ = false;
  std::vector<model::TclsNodeDiscrete*> discretePlaces_;
  std::vector<model::TclsNodeContinuous*> continuousPlaces_;
  std::vector<model::TclsTransTimed*> timed_;
  std::vector<model::TclsTransInstant*> instantaneous_;
  std::vector<HistoryRow> rows_;
};

// A list of entries such as "  t1," ends with a blank instead of its comma.
void EndListWithBlank(std::string& list);

}  // namespace tessaly::simulation
