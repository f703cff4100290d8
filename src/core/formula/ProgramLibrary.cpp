#include "formula/ProgramLibrary.h"

namespace tessaly::formula {

const CompiledFormula& ProgramLibrary::Get(std::string_view text) {
  if (const auto found = programs_.find(text); found != programs_.end()) return found->second;
  return programs_.emplace(std::string(text), CompiledFormula::Compile(text)).first->second;
}

}  // namespace tessaly::formula
