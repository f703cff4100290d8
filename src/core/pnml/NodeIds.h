#pragma once

// Finds a node of the net being read by its PNML id. Ids are views of the
// parsed file's texts; the table is a flat run of slots probed in order,
// made its full size once the nodes are counted: a net of tens of thousands
// of nodes is looked up twice for every arc, and a node-per-entry map would
// allocate, and later free, one node for each id.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaly::pnml {

class NodeIds {
 public:
  static constexpr std::size_t kAbsent = ~std::size_t{0};

  // Room for `count` ids without growing.
  explicit NodeIds(std::size_t count);

  // Adds the id for the node at `index` unless the id is there already;
  // whether it was added.
  bool Add(std::string_view id, std::size_t index);
  // The node's index; kAbsent for an id not added.
  std::size_t Find(std::string_view id) const;

 private:
  struct Slot {
    const char* id = nullptr;  // null for a free slot
    std::size_t length = 0;
    std::size_t index = 0;
    std::uint32_t hash = 0;  // the top of the id's hash, compared first
  };

  static std::uint64_t Hash(std::string_view id);
  // The slot that holds the id, or the free slot where it would go.
  std::size_t SlotFor(std::string_view id, std::uint64_t hash) const;
  void Grow();

  std::vector<Slot> slots_;  // a power of two in size, at most half full
  std::size_t used_ = 0;
};

}  // namespace tessaly::pnml
