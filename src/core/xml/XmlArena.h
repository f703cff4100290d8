#pragma once

// The memory of one element tree. A net file of tens of thousands of objects
// has hundreds of thousands of elements and attributes; allocating and freeing
// each on its own heap block cost more than reading the file. Here they are
// carved one after another out of large blocks, and all of it goes at once
// when the tree is emptied or destroyed.
//
// Nothing carved from an arena is ever destroyed on its own, so whatever
// lives there must not own memory elsewhere: elements hold texts as views
// (of the text the tree was read from, or of copies kept here) and their
// lists as arena arrays.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessaly::xml {

class XmlArena {
 public:
  XmlArena() = default;
  XmlArena(const XmlArena&) = delete;
  XmlArena& operator=(const XmlArena&) = delete;

  // Room for `count` objects of type T, not constructed.
  template <typename T>
  T* AllocateArray(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>);
    return static_cast<T*>(Allocate(sizeof(T) * count, alignof(T)));
  }

  // A T built here; its destructor never runs.
  template <typename T, typename... Args>
  T* Create(Args&&... args) {
    return new (Allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  // The text itself when it is a view of the adopted source (which lives as
  // long as the arena), otherwise a copy kept here.
  std::string_view Keep(std::string_view text) { return Keep(text, InSource(text)); }
  // The same for a text already known to be a view of the source or not: the
  // names and values of one tag are all one or all the other, and a tag of a
  // dozen attributes is then asked about once.
  std::string_view Keep(std::string_view text, bool inSource) {
    if (text.empty()) return {};
    return inSource ? text : Copy(text);
  }
  // Whether the text is a view of the adopted source. Compared as addresses
  // with std::less, which orders any two pointers.
  bool InSource(std::string_view text) const {
    const std::less<const char*> before;
    return !before(text.data(), source_.data()) && !before(source_.data() + source_.size(), text.data() + text.size());
  }

  // Takes over the text a tree is read from, so that names and values can be
  // views of it instead of copies.
  void AdoptSource(std::string source) { source_ = std::move(source); }
  const std::string& Source() const { return source_; }

  // Frees everything at once, the adopted source included.
  void Release();
  // The same, but the first block is kept and carved anew: a tree emptied and
  // filled again and again (a writer building one element at a time) then
  // takes no memory from the system for each filling.
  void Rewind();

 private:
  void* Allocate(std::size_t bytes, std::size_t alignment) {
    const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(next_) % alignment) % alignment;
    if (next_ == nullptr || bytes + skip > left_) return AllocateInNewBlock(bytes, alignment);
    void* result = next_ + skip;
    next_ += skip + bytes;
    left_ -= skip + bytes;
    return result;
  }
  void* AllocateInNewBlock(std::size_t bytes, std::size_t alignment);
  std::string_view Copy(std::string_view text);

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t nextBlockSize_ = kFirstBlockSize;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t firstBlockSize_ = 0;
  std::string source_;

  static constexpr std::size_t kFirstBlockSize = 4096;
  // Blocks double up to this size, so that a large file needs few of them and
  // a small tree (one object being written) little memory.
  static constexpr std::size_t kLargestBlockSize = std::size_t{1} << 20;
};

// A growing list whose elements live in an arena: a pointer and two counts,
// so that it needs no destructor.
template <typename T>
class ArenaList {
  // Items are moved by copying their bytes when the list grows.
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::span<const T> View() const { return {items_, size_}; }
  std::span<T> View() { return {items_, size_}; }
  std::size_t Size() const { return size_; }

  // Room for `count` items in all, without growing on the way there.
  void Reserve(XmlArena& arena, std::size_t count) {
    if (count > capacity_) MoveTo(arena, count);
  }

  T& Append(XmlArena& arena, T item) {
    if (size_ == capacity_) MoveTo(arena, capacity_ == 0 ? kFirstCapacity : 2 * capacity_);
    return *new (&items_[size_++]) T(item);
  }

  // Forgets the items; their memory goes with the arena.
  void Clear() {
    items_ = nullptr;
    size_ = capacity_ = 0;
  }

 private:
  static constexpr std::size_t kFirstCapacity = 4;

  void MoveTo(XmlArena& arena, std::size_t capacity) {
    T* items = arena.AllocateArray<T>(capacity);
    if (size_ > 0) std::memcpy(static_cast<void*>(items), items_, size_ * sizeof(T));
    items_ = items;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  T* items_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace tessaly::xml
