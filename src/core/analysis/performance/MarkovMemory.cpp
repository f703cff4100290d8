#include "analysis/performance/MarkovMemory.h"

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/MarkovGraph.h"
#include "analysis/reachability/MemoryBudget.h"

namespace tessaly::performance {

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

std::string MiB(std::uint64_t bytes) { return std::to_string((bytes + kMiB - 1) / kMiB) + " MB"; }

// A compressed row entry: its column and its value.
constexpr std::uint64_t kEntryBytes = sizeof(std::int32_t) + sizeof(double);

}  // namespace

std::string MarkovOutOfMemoryMessage(std::size_t markings, std::uint64_t needed, std::uint64_t available) {
  return "The Markov chain would need more memory than there is: its " + std::to_string(markings) +
         " markings would need " + MiB(needed) + " more, and " + MiB(available) +
         " is available. Calculation aborted!";
}

std::string MarkovOutOfMemoryMessage() {
  return "The Markov chain would need more memory than there is. Calculation aborted!";
}

std::uint64_t GraphBytes(std::size_t markings, std::size_t places, std::size_t arcs) {
  return markings * (places * sizeof(std::int32_t) + sizeof(std::int64_t)) + arcs * sizeof(MarkovArc);
}

std::uint64_t GeneratorBytes(std::size_t markings, std::size_t entries) {
  return entries * kEntryBytes + markings * (sizeof(std::int64_t) + sizeof(double));
}

std::uint64_t TransientBytes(std::size_t markings, std::size_t entries, std::size_t times) {
  // P holds Q's entries and the diagonal; each time point sums in extended
  // precision, and two more vectors carry the terms.
  return (entries + markings) * kEntryBytes + markings * sizeof(std::int64_t) +
         times * markings * sizeof(long double) + 2 * markings * sizeof(double);
}

std::uint64_t KrylovBytes(std::size_t markings, std::size_t entries) {
  // The system's copy and its no-fill factors, both with the normalisation
  // row, and about ten vectors of the iteration.
  constexpr std::uint64_t kVectors = 10;
  return 2 * (entries + 2 * markings) * kEntryBytes + kVectors * markings * sizeof(double);
}

std::uint64_t MarkovMemory::Available() const {
  return budget_ != 0 ? budget_ : reachability::AvailableMemoryBytes() / 5 * 4;
}

void MarkovMemory::Require(std::uint64_t bytes, std::size_t markings) const {
  const std::uint64_t available = Available();
  if (available == 0) return;  // nothing could be read: go on as before
  if (bytes > available) throw GraphRefused(MarkovOutOfMemoryMessage(markings, bytes, available));
}

}  // namespace tessaly::performance
