#include "analysis/reachability/MarkingIndex.h"

#include <bit>
#include <cstring>

#include "analysis/reachability/ReachabilityGraph.h"

namespace tessaly::reachability {

namespace {

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 32;
  x *= 0xd6e8feb86659fd93ULL;
  x ^= x >> 32;
  x *= 0xd6e8feb86659fd93ULL;
  x ^= x >> 32;
  return x;
}

std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

bool SameValues(std::span<const double> a, std::span<const double> b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace

MarkingIndex::MarkingIndex(const ReachabilityGraph& graph) : graph_(graph), slots_(1024) {}

std::uint64_t MarkingIndex::Term(std::size_t position, double value) {
  return Mix(Bits(value) ^ ((position + 1) * 0x9e3779b97f4a7c15ULL));
}

std::uint64_t MarkingIndex::Finish(std::uint64_t sumOfTerms) { return Mix(sumOfTerms); }

std::uint64_t MarkingIndex::SumOfTerms(std::span<const double> values) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) sum += Term(i, values[i]);
  return sum;
}

int MarkingIndex::Find(std::span<const double> values, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const auto shortHash = static_cast<std::uint32_t>(hash);
  for (std::size_t i = (hash >> 32) & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.marking < 0) return -1;
    if (slot.hash == shortHash && SameValues(values, graph_.Values(slot.marking))) return slot.marking;
  }
}

std::size_t MarkingIndex::GrowthBytes(std::size_t markings) const {
  std::size_t size = slots_.size();
  while ((used_ + markings) * 4 > size * 3) size *= 2;
  return size == slots_.size() ? 0 : size * sizeof(Slot);
}

void MarkingIndex::Insert(int m, std::uint64_t hash) {
  if ((used_ + 1) * 4 > slots_.size() * 3) Grow();
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = (hash >> 32) & mask;
  while (slots_[i].marking >= 0) i = (i + 1) & mask;
  slots_[i] = {static_cast<std::uint32_t>(hash), m};
  ++used_;
}

// The slots keep only the low half of the hash, so growing hashes the
// markings' values again.
void MarkingIndex::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  used_ = 0;
  for (const Slot& slot : old) {
    if (slot.marking >= 0) Insert(slot.marking, Hash(graph_.Values(slot.marking)));
  }
}

}  // namespace tessaly::reachability
