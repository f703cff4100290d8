#include "analysis/performance/MacroStateFormula.h"

#include <exception>

#include "model/KelFormula.h"

namespace tessaly::performance {

// The formula's own validating setter would show its error and quietly keep
// the old text; reading the value once is the same test without either.
std::optional<std::string> MacroStateFormulaError(model::TKelDesigner& document, const std::string& text) {
  model::TKelFormula formula(&document, nullptr, 1.0, model::fkBoolean);
  formula.SetFormulaUnchecked(text);
  try {
    (void)formula.Value_Actual();
  } catch (const std::exception& error) {
    return std::string(error.what());
  }
  return std::nullopt;
}

}  // namespace tessaly::performance
