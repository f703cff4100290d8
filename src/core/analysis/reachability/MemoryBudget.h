#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessaly::reachability {

// A build stopped before it would outgrow the memory there is; what() is
// the message for the user.
class OutOfMemoryBudget : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What one more stretch of a build would hold, in bytes: what it holds now
// and what its arrays would have to allocate to take the stretch's markings
// and arcs (a growing array briefly holds its old and its new storage).
struct MemoryForecast {
  std::uint64_t inUse = 0;
  std::uint64_t growth = 0;
};

// The bytes a growing array allocates to hold `extra` more elements: none
// while its capacity suffices, else a new storage of twice the capacity (or
// of what it needs, when that is more).
std::uint64_t GrowthBytes(std::size_t size, std::size_t capacity, std::size_t elementBytes, std::size_t extra);

// The memory this process may still take: MemAvailable of /proc/meminfo,
// and less when a control group's limit or the address space limit leaves
// less. 0 when none of them can be read.
std::uint64_t AvailableMemoryBytes();

// "The reachability graph would need ..." with the figures of the forecast.
std::string OutOfMemoryMessage(int markings, const MemoryForecast& forecast, std::uint64_t budget);

// Watches a build's growth against the memory it may take. The builder
// asks at regular steps; from the markings and arcs that the last stretch
// added per explored marking, it forecasts the next stretch and stops the
// build (OutOfMemoryBudget) before that stretch would pass the budget, so
// that a build too big for the machine ends with a message instead of the
// kernel killing the process.
class MemoryGuard {
 public:
  // Explored markings between two checks.
  static constexpr int kStretch = 4096;

  // `budget` in bytes; 0 takes most of what the machine has at the start.
  explicit MemoryGuard(std::uint64_t budget);

  std::uint64_t Budget() const { return budget_; }
  // Whether the marking about to be explored is due for a check.
  bool Due(int explored) const { return explored - lastExplored_ >= kStretch; }
  // Forecasts from what the stretch since the last check added: `forecast`
  // gets the markings and arcs expected by the next check and gives what the
  // build would then hold. Throws OutOfMemoryBudget when that is over.
  template <class Forecast>
  void Check(int explored, int markings, std::size_t arcs, Forecast&& forecast) {
    const auto [extraMarkings, extraArcs] = NextStretch(explored, markings, arcs);
    Verify(markings, forecast(extraMarkings, extraArcs));
  }

 private:
  struct Stretch {
    std::size_t markings, arcs;
  };
  Stretch NextStretch(int explored, int markings, std::size_t arcs);
  void Verify(int markings, const MemoryForecast& forecast) const;

  std::uint64_t budget_;
  int lastExplored_ = 0, lastMarkings_ = 0;
  std::size_t lastArcs_ = 0;
};

}  // namespace tessaly::reachability
