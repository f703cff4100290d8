/*
 * Implements the generator's seed update and bounded draw, and the millisecond of the UTC day used
 * to seed it.
 */
#include "simulation/RandomGenerator.h"

#include <chrono>

namespace tessaly::simulation {

void TLcg32::SeedFromClock() { seed_ = MillisecondOfDay(); }

std::uint32_t TLcg32::Below(std::uint32_t n) {
  seed_ = seed_ * 134775813u + 1u;  // unsigned arithmetic wraps modulo 2^32
  // Example: with seed 2^31 and n = 10, (10 x 2^31) >> 32 = 5.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(n) * seed_) >> 32);
}

std::uint32_t MillisecondOfDay() {
  using namespace std::chrono;
  const auto now = system_clock::now();  // the system clock counts UTC
  // floor<days> truncates to UTC midnight, so the count stays below 86 400 000 and fits 32 bits.
  const auto sinceMidnight = now - floor<days>(now);
  return static_cast<std::uint32_t>(duration_cast<milliseconds>(sinceMidnight).count());
}

}  // namespace tessaly::simulation
