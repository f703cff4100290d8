#pragma once

#include <cstdint>

namespace tessaly::simulation {

// The simulator's only source of chance: a 32-bit linear congruential
// generator. A draw below n takes the upper half of n x seed, so it needs no
// division and every value below n is about equally likely.
class TLcg32 {
 public:
  explicit TLcg32(std::uint32_t seed = 0) : seed_(seed) {}

  std::uint32_t Seed() const { return seed_; }
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  // Seeds from the time of day in universal time, to the millisecond.
  void SeedFromClock();
  // Advances the seed, then returns a value in [0, n).
  std::uint32_t Below(std::uint32_t n);

 private:
  std::uint32_t seed_;
};

// ((hour x 60 + minute) x 60 + second) x 1000 + millisecond of now, in UTC.
std::uint32_t MillisecondOfDay();

}  // namespace tessaly::simulation
