#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessaly::reachability {

class MarkingStore;

// Finds a marking of the graph by its values. The lookup is exact: a hash
// narrows the search and the packed rows are compared, so two different
// markings are never taken for one, whatever their hashes.
//
// Each slot keeps the upper half of its marking's hash, and the slot's place
// in the table comes from the top bits of that half: growing the table moves
// the slots without reading a marking or hashing it again.
class MarkingIndex {
 public:
  explicit MarkingIndex(const MarkingStore& store);

  // Values compare as doubles, so 0 and -0 are one value: the builder reads
  // -0 as 0, and the hash takes the values' bits as they are.
  //
  // The hash is a sum of one term per position, finished by a mix, so that a
  // marking that differs from another in a few positions gets its hash from
  // the other's sum in a few steps.
  static std::uint64_t Term(std::size_t position, double value);
  static std::uint64_t Finish(std::uint64_t sumOfTerms);
  static std::uint64_t SumOfTerms(std::span<const double> values);
  static std::uint64_t Hash(std::span<const double> values) { return Finish(SumOfTerms(values)); }
  // The indexed marking whose row (MarkingStore::Encode) is `row`, or -1.
  int Find(const std::uint8_t* row, std::uint64_t hash) const;
  // Indexes marking m (its row is in the store).
  void Insert(int m, std::uint64_t hash);
  // Makes room for that many markings in all, so that a build that knows
  // its pace grows the table once instead of step by step.
  void Reserve(std::size_t markings);
  std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(Slot); }
  // What the index would allocate to take that many more markings.
  std::size_t GrowthBytes(std::size_t markings) const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t marking = -1;
  };
  static std::size_t SizeFor(std::size_t markings, std::size_t size);
  std::size_t Home(std::uint32_t upperHash) const { return upperHash >> shift_; }
  void Place(Slot slot);
  void Resize(std::size_t size);

  const MarkingStore& store_;
  std::vector<Slot> slots_;
  int shift_ = 0;  // 32 less the bits of the table's size
  std::size_t used_ = 0;
};

}  // namespace tessaly::reachability
