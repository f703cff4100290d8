#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tessaly::reachability {

class ReachabilityGraph;

// Finds a marking of the graph by its values. The lookup is exact: a hash
// narrows the search and the values are compared, so two different markings
// are never taken for one, whatever their hashes.
class MarkingIndex {
 public:
  explicit MarkingIndex(const ReachabilityGraph& graph);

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
  // The indexed marking with these values, or -1.
  int Find(std::span<const double> values, std::uint64_t hash) const;
  // Indexes marking m (its values are those of the graph).
  void Insert(int m, std::uint64_t hash);
  std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(Slot); }
  // What the index would allocate to take that many more markings.
  std::size_t GrowthBytes(std::size_t markings) const;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t marking = -1;
  };
  void Grow();

  const ReachabilityGraph& graph_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

}  // namespace tessaly::reachability
