/*
 * Turns wanted text into valid object names and hands them out without repeats, ignoring case.
 * NameFor makes the text valid and asks Take about each suffixed candidate until one is free. Take
 * keeps the lower-cased names in names_ and finds them through a table of slots, probed one after
 * another. Grow keeps the table at most half full and rebuilds it, at a power-of-two size, from
 * names_.
 */
#include "pnml/PnmlNames.h"

#include <utility>

namespace tessaly::pnml {
namespace {

// The table is at most half full, so that a probe ends soon.
constexpr std::size_t kSlotsPerName = 2;
constexpr std::size_t kFirstSlots = 64;

// Names are plain ASCII: whatever else a PNML name holds becomes '_'. The
// tests are written out rather than asked of the C library, whose answers
// for other bytes depend on the locale.
bool IsNameLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameLetter(c) || (c >= '0' && c <= '9'); }

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace

std::string ValidObjectName(std::string_view wanted) {
  std::string name;
  name.reserve(wanted.size() + 1);
  for (const char c : wanted) name += IsNameChar(c) ? c : '_';
  // An empty text becomes "_", and "2x" becomes "_2x".
  if (name.empty() || !IsNameLetter(name[0])) name.insert(name.begin(), '_');
  return name;
}

std::string ObjectNamer::NameFor(std::string_view wanted) {
  return FirstFreeName(wanted, [this](const std::string& name) { return Take(name); });
}

void ObjectNamer::Reserve(std::size_t count) {
  names_.reserve(count);
  // Reserve only ever grows the table: 100 names ask for 200 slots, which Grow rounds up to 256.
  if (kSlotsPerName * count > slots_.size()) Grow(kSlotsPerName * count);
}

// FNV-1a.
std::uint64_t ObjectNamer::Hash(std::string_view folded) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : folded) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

bool ObjectNamer::Take(const std::string& name) {
  // Growing before the probe keeps a free slot in the table, so the loop below always ends. With
  // 32 names in 64 slots, the 33rd name asks for 66 slots and the table doubles to 128.
  if (kSlotsPerName * (names_.size() + 1) > slots_.size()) Grow(kSlotsPerName * (names_.size() + 1));
  std::string folded = Folded(name);
  const std::uint64_t hash = Hash(folded);
  const auto top = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    Slot& at = slots_[slot];
    if (at.name == 0) {
      names_.push_back(std::move(folded));
      // The slot stores the index plus one, so that 0 can mean a free slot.
      at = {static_cast<std::uint32_t>(names_.size()), top};
      return true;
    }
    // Names are compared after folding, so "P1" is refused once "p1" has been taken.
    if (at.hash == top && names_[at.name - 1] == folded) return false;
  }
}

void ObjectNamer::Grow(std::size_t slots) {
  std::size_t size = kFirstSlots;
  while (size < slots) size *= 2;
  // The names in names_ are already folded, so they are hashed as stored and land where Take looks
  // for them.
  slots_.assign(size, Slot{});
  const std::size_t mask = size - 1;
  for (std::size_t index = 0; index < names_.size(); ++index) {
    const std::uint64_t hash = Hash(names_[index]);
    std::size_t slot = hash & mask;
    while (slots_[slot].name != 0) slot = (slot + 1) & mask;
    slots_[slot] = {static_cast<std::uint32_t>(index + 1), static_cast<std::uint32_t>(hash >> 32)};
  }
}

}  // namespace tessaly::pnml
