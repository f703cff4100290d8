/*
 * Hands out arena memory from blocks that double from 4096 bytes up to 1 MiB; Release drops them
 * all, while Rewind keeps only the first block and carves it again from its start.
 */
#include "xml/XmlArena.h"

#include <algorithm>

namespace tessaly::xml {

std::string_view XmlArena::Copy(std::string_view text) {
  char* copy = AllocateArray<char>(text.size());
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

void XmlArena::Release() {
  blocks_.clear();
  nextBlockSize_ = kFirstBlockSize;
  next_ = nullptr;
  left_ = 0;
  source_ = std::string();
}

void XmlArena::Rewind() {
  if (blocks_.empty()) return Release();
  blocks_.resize(1);
  nextBlockSize_ = std::min(2 * kFirstBlockSize, kLargestBlockSize);
  next_ = blocks_.front().get();
  // The first block can be larger than 4096 bytes when its first request was.
  left_ = firstBlockSize_;
  source_ = std::string();
}

void* XmlArena::AllocateInNewBlock(std::size_t bytes, std::size_t alignment) {
  // A request larger than a block gets a block of its own size.
  const std::size_t size = std::max(nextBlockSize_, bytes + alignment);
  nextBlockSize_ = std::min(2 * nextBlockSize_, kLargestBlockSize);
  // Remembered so that Rewind knows how much the kept block holds.
  if (blocks_.empty()) firstBlockSize_ = size;
  blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
  next_ = blocks_.back().get();
  left_ = size;
  return Allocate(bytes, alignment);
}

}  // namespace tessaly::xml
