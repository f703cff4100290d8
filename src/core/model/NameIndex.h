#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tessaly::model {

class TKelObject;

// The document's objects by name, compared without regard to case (ASCII
// letters only: names are 8-bit text in an unknown code page).
//
// One flat table probed in order: reading a net looks up every object's name
// and every arc's two ends, and a hash map of strings costs a cache miss per
// bucket, per node and per key. An entry holds the name's hash and the
// object; the name itself is the object's, so the index never holds a copy
// that could go stale. It holds each object under the name the object has
// while it is inserted and erased.
class NameIndex {
 public:
  // The object with that name, or nullptr.
  TKelObject* Find(std::string_view name) const;
  // Adds the object under its current, non-empty name, which no other
  // object in the index may hold.
  void Insert(TKelObject& object);
  // Insert for a name that may be taken, in one probe instead of a Find and
  // an Insert: the object that holds the name already (the index unchanged),
  // or nullptr once the object is in.
  TKelObject* InsertUnlessTaken(TKelObject& object);
  // Removes the object, which must still have the name it was inserted with;
  // nothing happens when it is not in the index under that name.
  void Erase(const TKelObject& object);
  void Clear();
  // Room for `count` names without growing.
  void Reserve(std::size_t count);

 private:
  // Sixteen bytes, so that four share a cache line: a lookup in a large
  // index costs its misses, not its comparisons.
  struct Entry {
    TKelObject* object = nullptr;  // null: free (never used, or erased)
    std::uint32_t hash = 0;        // the low bits of the name's hash
    // A removed entry: lookups go on past it, since a name inserted after
    // it may sit further along.
    bool erased = false;
  };

  static std::uint32_t Hash(std::string_view name);
  // The entry that holds the name, or kNone.
  std::size_t Position(std::string_view name, std::uint32_t hash) const;
  // A fresh table with room for `count` names, holding the present ones.
  void Rebuild(std::size_t count);

  static constexpr std::size_t kNone = ~std::size_t{0};

  std::vector<Entry> entries_;  // a power of two in size, or empty
  std::size_t used_ = 0;        // objects and erased entries
  std::size_t count_ = 0;       // objects
};

}  // namespace tessaly::model
