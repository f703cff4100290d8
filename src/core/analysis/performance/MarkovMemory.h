#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessaly::performance {

// A Markov chain too big for the machine ends with a message saying so,
// before the allocation that would have the kernel kill the process.
// Messages for the user: with the figures when the need was foreseen, and
// without them when an allocation failed all the same.
std::string MarkovOutOfMemoryMessage(std::size_t markings, std::uint64_t needed, std::uint64_t available);
std::string MarkovOutOfMemoryMessage();

// What the model of a chain takes, in bytes, for the reads and solvers
// to ask for it before they allocate.
std::uint64_t GraphBytes(std::size_t markings, std::size_t places, std::size_t arcs);
std::uint64_t GeneratorBytes(std::size_t markings, std::size_t entries);
// The uniformized matrix and the vectors of one pass over `times` points.
std::uint64_t TransientBytes(std::size_t markings, std::size_t entries, std::size_t times);
// BiCGSTAB's incomplete factors and its vectors.
std::uint64_t KrylovBytes(std::size_t markings, std::size_t entries);

class MarkovMemory {
 public:
  // `budget` in bytes is what every request may take; 0 asks the machine
  // each time what it still has and lets a request take four fifths of it,
  // leaving room for the measures, the listing and the window.
  explicit MarkovMemory(std::uint64_t budget = 0) : budget_(budget) {}

  // Throws GraphRefused with MarkovOutOfMemoryMessage when `bytes` more for
  // a chain of `markings` would not fit.
  void Require(std::uint64_t bytes, std::size_t markings) const;
  // What a request may take now; 0 when the machine does not say.
  std::uint64_t Available() const;

 private:
  std::uint64_t budget_;
};

}  // namespace tessaly::performance
