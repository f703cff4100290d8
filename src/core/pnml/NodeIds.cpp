/*
 * Keeps PNML ids in an open-addressing table with linear probing: an id's hash picks a start slot,
 * and the probe walks forward to the first slot that is free or already holds that id. Add doubles
 * the table before it would become more than half full, so every probe meets a free slot and
 * SlotFor's endless loop always returns.
 */
#include "pnml/NodeIds.h"

#include <cstring>

namespace tessaly::pnml {
namespace {

constexpr std::size_t kFewestSlots = 64;

std::size_t SlotCountFor(std::size_t count) {
  std::size_t size = kFewestSlots;
  while (size < 2 * count) size *= 2;
  return size;
}

}  // namespace

NodeIds::NodeIds(std::size_t count) : slots_(SlotCountFor(count)) {}

// FNV-1a.
std::uint64_t NodeIds::Hash(std::string_view id) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : id) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

std::size_t NodeIds::SlotFor(std::string_view id, std::uint64_t hash) const {
  // The low bits choose the start slot; the high 32 are kept in each slot and compared before
  // length and bytes, so most other ids are passed over without a memcmp.
  const auto top = static_cast<std::uint32_t>(hash >> 32);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& at = slots_[slot];
    if (at.id == nullptr) return slot;
    if (at.hash == top && at.length == id.size() && std::memcmp(at.id, id.data(), id.size()) == 0) return slot;
  }
}

bool NodeIds::Add(std::string_view id, std::size_t index) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::uint64_t hash = Hash(id);
  Slot& slot = slots_[SlotFor(id, hash)];
  if (slot.id != nullptr) return false;
  // An empty id is refused before it gets here; the view's data is never
  // null for one that is not.
  slot = {id.data(), id.size(), index, static_cast<std::uint32_t>(hash >> 32)};
  ++used_;
  return true;
}

std::size_t NodeIds::Find(std::string_view id) const {
  const Slot& slot = slots_[SlotFor(id, Hash(id))];
  return slot.id == nullptr ? kAbsent : slot.index;
}

void NodeIds::Grow() {
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.id == nullptr) continue;
    const std::string_view id(slot.id, slot.length);
    slots_[SlotFor(id, Hash(id))] = slot;
  }
}

}  // namespace tessaly::pnml
