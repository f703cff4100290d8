/*
 * Keeps the document's objects in a flat table keyed by a case-folded hash of their names, probing
 * linearly from the hash's low bits. Inserts grow the table through Rebuild before it passes three
 * quarters full, counting erased entries as taken. Erase leaves a marker that lookups step past,
 * and only Rebuild and Clear drop those markers.
 */
#include "model/NameIndex.h"

#include <bit>

#include "model/KelObject.h"
#include "text/CaseFolding.h"

namespace tessaly::model {
namespace {

// At most three entries in four are taken, so that probe sequences stay short.
bool TooFull(std::size_t used, std::size_t capacity) { return 4 * used > 3 * capacity; }

}  // namespace

std::uint32_t NameIndex::Hash(std::string_view name) {
  // FNV-1a over the lower-case bytes, then mixed so that names differing only
  // in their last digits spread over the whole table.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(text::AsciiLower(c));
    hash *= 1099511628211ull;
  }
  // The xor-shifts and the multiply carry the high bits into the low ones, which are the bits the
  // mask keeps.
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return static_cast<std::uint32_t>(hash);
}

std::size_t NameIndex::Position(std::string_view name, std::uint32_t hash) const {
  if (entries_.empty()) return kNone;
  const std::size_t mask = entries_.size() - 1;
  // The probe stops at a never-used entry. The load limit keeps at least a quarter of the table in
  // such entries, so the loop ends.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Entry& entry = entries_[i];
    if (entry.object == nullptr && !entry.erased) return kNone;
    if (entry.object != nullptr && entry.hash == hash && text::EqualIgnoringCase(entry.object->Name(), name)) return i;
  }
}

TKelObject* NameIndex::Find(std::string_view name) const {
  const std::size_t at = Position(name, Hash(name));
  return at == kNone ? nullptr : entries_[at].object;
}

void NameIndex::Insert(TKelObject& object) {
  // Growth asks for twice the live objects, so erased entries are dropped rather than copied: with
  // 5 objects, Rebuild(12) gives 16 entries, since 4*12 is not above 3*16.
  if (entries_.empty() || TooFull(used_ + 1, entries_.size())) Rebuild(2 * (count_ + 1));
  const std::uint32_t hash = Hash(object.Name());
  const std::size_t mask = entries_.size() - 1;
  std::size_t i = hash & mask;
  while (entries_[i].object != nullptr) i = (i + 1) & mask;
  if (!entries_[i].erased) ++used_;
  entries_[i] = Entry{&object, hash, false};
  ++count_;
}

TKelObject* NameIndex::InsertUnlessTaken(TKelObject& object) {
  if (entries_.empty() || TooFull(used_ + 1, entries_.size())) Rebuild(2 * (count_ + 1));
  const std::string_view name = object.Name();
  const std::uint32_t hash = Hash(name);
  const std::size_t mask = entries_.size() - 1;
  // The name may sit beyond erased entries, so the probe runs on to a free
  // one; the object goes to the first entry it passed that holds nothing.
  std::size_t target = kNone;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Entry& entry = entries_[i];
    if (entry.object == nullptr) {
      if (target == kNone) target = i;
      if (!entry.erased) break;
      continue;
    }
    if (entry.hash == hash && text::EqualIgnoringCase(entry.object->Name(), name)) return entry.object;
  }
  if (!entries_[target].erased) ++used_;
  entries_[target] = Entry{&object, hash, false};
  ++count_;
  return nullptr;
}

void NameIndex::Erase(const TKelObject& object) {
  const std::size_t at = Position(object.Name(), Hash(object.Name()));
  // An entry found under the name but holding another object stays where it is.
  if (at == kNone || entries_[at].object != &object) return;
  entries_[at] = Entry{nullptr, 0, true};
  --count_;
}

void NameIndex::Clear() {
  entries_.assign(entries_.size(), Entry{});
  used_ = count_ = 0;
}

void NameIndex::Reserve(std::size_t count) {
  if (count > count_ && (entries_.empty() || TooFull(count, entries_.size()))) Rebuild(count);
}

void NameIndex::Rebuild(std::size_t count) {
  std::size_t capacity = std::bit_ceil(std::max<std::size_t>(count, 8));
  while (TooFull(count, capacity)) capacity *= 2;
  // The old table is swapped out and reinserted entry by entry, and erased markers are skipped, so
  // used_ equals count_ afterwards.
  std::vector<Entry> old(capacity);
  old.swap(entries_);
  used_ = count_ = 0;
  const std::size_t mask = entries_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.object == nullptr) continue;
    std::size_t i = entry.hash & mask;
    while (entries_[i].object != nullptr) i = (i + 1) & mask;
    entries_[i] = entry;
    ++used_;
    ++count_;
  }
}

}  // namespace tessaly::model
