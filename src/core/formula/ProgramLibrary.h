#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "formula/CompiledFormula.h"

namespace tessaly::formula {

// The compiled programs of a document's formula texts, each text compiled
// once. A net repeats a handful of texts ("1", "RefV*2") thousands of times;
// its formulas refer to the one program of their text instead of each
// compiling and holding a copy. A program depends on nothing but its text,
// so sharing changes no value and no error.
//
// Programs stay until the library goes (with its document), so that no
// formula can be left pointing at a freed one; the library grows only by the
// distinct texts the document has seen.
class ProgramLibrary {
 public:
  // The program of the text; the reference stays valid as long as the library.
  const CompiledFormula& Get(std::string_view text);
  std::size_t Size() const { return programs_.size(); }

 private:
  // The programs are found through a flat table of their texts' hashes,
  // probed in order. Reading a net asks for tens of thousands of texts, most
  // of them new; a table of nodes would cost a cache miss per node on the
  // way to finding that a text is not there, while here only a text whose
  // hash matches is ever compared.
  struct Entry {
    const CompiledFormula* program = nullptr;  // null: free
    std::uint64_t hash = 0;
  };

  static std::uint64_t Hash(std::string_view text);
  // The entry holding the text, or the free entry where it belongs.
  Entry& Slot(std::string_view text, std::uint64_t hash);
  void Grow();

  // Each program on its own, so that it never moves.
  std::vector<std::unique_ptr<const CompiledFormula>> programs_;
  std::vector<Entry> index_;  // a power of two in size, at most three quarters full
};

}  // namespace tessaly::formula
