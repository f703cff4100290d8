/*
 * Maps a marking's hash to its number with open addressing and linear probing. Slots keep only the
 * upper 32 bits of the hash and the marking number, and each hash match is confirmed by comparing
 * packed rows through the store. The table size stays a power of two and at most three quarters
 * full, so a probe always reaches an empty slot.
 */
#include "analysis/reachability/MarkingIndex.h"

#include <bit>
#include <cstring>

#include "analysis/reachability/MarkingStore.h"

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

constexpr std::size_t kFirstSize = 1024;

std::uint32_t UpperHalf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

MarkingIndex::MarkingIndex(const MarkingStore& store) : store_(store) { Resize(kFirstSize); }

std::uint64_t MarkingIndex::Term(std::size_t position, double value) {
  // The position enters through an odd multiplier, so one value gives different terms at different
  // positions. Terms add with wraparound, so changing one position updates the sum by subtracting
  // the old term and adding the new one.
  return Mix(Bits(value) ^ ((position + 1) * 0x9e3779b97f4a7c15ULL));
}

std::uint64_t MarkingIndex::Finish(std::uint64_t sumOfTerms) { return Mix(sumOfTerms); }

std::uint64_t MarkingIndex::SumOfTerms(std::span<const double> values) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < values.size(); ++i) sum += Term(i, values[i]);
  return sum;
}

int MarkingIndex::Find(const std::uint8_t* row, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint32_t upper = UpperHalf(hash);
  // Probing stops at the first empty slot, which the load limit guarantees to exist.
  for (std::size_t i = Home(upper);; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.marking < 0) return -1;
    if (slot.hash != upper) continue;
    if (store_.SameRow(store_.Row(static_cast<std::size_t>(slot.marking)).data(), row)) return slot.marking;
  }
}

// At most three quarters full.
std::size_t MarkingIndex::SizeFor(std::size_t markings, std::size_t size) {
  while (markings * 4 > size * 3) size *= 2;
  return size;
}

std::size_t MarkingIndex::GrowthBytes(std::size_t markings) const {
  const std::size_t size = SizeFor(used_ + markings, slots_.size());
  return size == slots_.size() ? 0 : size * sizeof(Slot);
}

void MarkingIndex::Insert(int m, std::uint64_t hash) {
  // Grows before placing, so the count after insertion stays within three quarters of the size.
  if ((used_ + 1) * 4 > slots_.size() * 3) Resize(slots_.size() * 2);
  Place({UpperHalf(hash), m});
  ++used_;
}

void MarkingIndex::Reserve(std::size_t markings) {
  const std::size_t size = SizeFor(markings, slots_.size());
  if (size != slots_.size()) Resize(size);
}

void MarkingIndex::Place(Slot slot) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t i = Home(slot.hash);
  while (slots_[i].marking >= 0) i = (i + 1) & mask;
  slots_[i] = slot;
}

void MarkingIndex::Resize(std::size_t size) {
  // The new slots start empty (marking -1); the old ones are re-placed by their stored hash, with
  // no row read.
  std::vector<Slot> old(size);
  old.swap(slots_);
  // Home is upper >> shift_: a size of 1024 has 10 trailing zeros, so shift_ is 22 and homes run
  // from 0 to 1023.
  shift_ = 32 - std::countr_zero(size);
  for (const Slot& slot : old) {
    if (slot.marking >= 0) Place(slot);
  }
}

}  // namespace tessaly::reachability
