#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::performance {

// A macro-state item whose text is not a formula: an item that would hold
// for every marking were it kept, so it is refused. The message is the
// formula engine's, as the user sees it.
class InvalidMacroState : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The formula engine's complaint about a macro-state text read as a boolean
// formula with the net as it stands, or nothing when the text is a formula.
// Nothing is shown: the caller decides how the user hears of it.
std::optional<std::string> MacroStateFormulaError(model::TKelDesigner& document, const std::string& text);

}  // namespace tessaly::performance
