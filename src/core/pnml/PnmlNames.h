#pragma once

// PNML ids and names may hold any character; a Tessaly object name is a
// letter or underscore followed by letters, digits and underscores, so that a
// formula can say NAME_TOKENS. Names are unique without regard to case.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::pnml {

// The wanted text made a valid name: every other character becomes '_', and
// a name that does not start with a letter gets a '_' before it.
std::string ValidObjectName(std::string_view wanted);

// The wanted text made valid and, while `isFree` refuses it, suffixed "_2",
// "_3" ... `isFree` is asked in turn about each candidate.
template <class IsFree>
std::string FirstFreeName(std::string_view wanted, IsFree&& isFree) {
  const std::string base = ValidObjectName(wanted);
  std::string name = base;
  for (int suffix = 2; !isFree(name); ++suffix) name = base + "_" + std::to_string(suffix);
  return name;
}

// The name an arc wants: L1, L2 ... by its place among the net's arcs.
inline std::string ArcName(std::size_t number) { return "L" + std::to_string(number); }

// Names given out one after another, none twice.
class ObjectNamer {
 public:
  // The wanted text made valid (every other character becomes '_', a leading
  // digit gets a '_' before it) and, when taken, suffixed "_2", "_3" ...
  std::string NameFor(std::string_view wanted);
  // Room for `count` names without growing.
  void Reserve(std::size_t count);

 private:
  // Takes the name unless it is taken; whether it was free.
  bool Take(const std::string& name);
  void Grow(std::size_t slots);
  static std::uint64_t Hash(std::string_view folded);

  // A slot of the table: which name holds it (its index in names_ plus one;
  // 0 for a free slot) and the top of that name's hash, compared first.
  struct Slot {
    std::uint32_t name = 0;
    std::uint32_t hash = 0;
  };

  // The names given, folded to lower case, in the order given, and a flat
  // table of slots probed in order that finds them: a net names tens of
  // thousands of objects, a set of strings would allocate, and later free, a
  // node for each, and slots of eight bytes keep the probes within a small
  // part of memory.
  std::vector<std::string> names_;
  std::vector<Slot> slots_;  // a power of two in size, or empty
};

}  // namespace tessaly::pnml
