#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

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
  // Lookups by a view of the text, without making a string of it first.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  // Nodes of an unordered map never move, so references to programs hold
  // across insertions.
  std::unordered_map<std::string, CompiledFormula, TextHash, std::equal_to<>> programs_;
};

}  // namespace tessaly::formula
