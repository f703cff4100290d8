/*
 * Compiles each distinct formula text once and hands out references to the stored program. Get
 * first makes room in the index, then hashes the text and lets Slot probe from hash & mask to the
 * text's entry or a free one. A free entry receives a newly compiled program. Grow reinserts
 * entries by their stored hashes alone, so no text is hashed or compared again.
 */
#include "formula/ProgramLibrary.h"

namespace tessaly::formula {

std::uint64_t ProgramLibrary::Hash(std::string_view text) {
  // FNV-1a, then mixed so that texts differing only in a digit (the guards
  // "p1_TOKENS>0", "p2_TOKENS>0", ...) spread over the whole table.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdull;
  hash ^= hash >> 33;
  return hash;
}

ProgramLibrary::Entry& ProgramLibrary::Slot(std::string_view text, std::uint64_t hash) {
  const std::size_t mask = index_.size() - 1;
  // The probe always ends because Get keeps a quarter of the entries free, and texts are compared
  // only when the full hashes match.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Entry& entry = index_[i];
    if (entry.program == nullptr || (entry.hash == hash && entry.program->Text() == text)) return entry;
  }
}

void ProgramLibrary::Grow() {
  // The first growth makes 64 entries and each later one doubles, so the size stays a power of two
  // and & mask wraps the probe.
  std::vector<Entry> old(index_.empty() ? 64 : 2 * index_.size());
  old.swap(index_);
  const std::size_t mask = index_.size() - 1;
  for (const Entry& entry : old) {
    if (entry.program == nullptr) continue;
    std::size_t i = entry.hash & mask;
    while (index_[i].program != nullptr) i = (i + 1) & mask;
    index_[i] = entry;
  }
}

const CompiledFormula& ProgramLibrary::Get(std::string_view text) {
  // The growth step runs before probing, because a later Grow would leave Slot's reference
  // dangling. With 64 entries, a request made while 48 programs are stored gives 4*49=196 > 192
  // and doubles the table. An empty index always grows to 64.
  if (4 * (programs_.size() + 1) > 3 * index_.size()) Grow();
  const std::uint64_t hash = Hash(text);
  Entry& entry = Slot(text, hash);
  if (entry.program == nullptr) {
    // If compiling throws, nothing is pushed and the entry stays free.
    programs_.push_back(std::make_unique<const CompiledFormula>(CompiledFormula::Compile(text)));
    entry = Entry{programs_.back().get(), hash};
  }
  return *entry.program;
}

}  // namespace tessaly::formula
