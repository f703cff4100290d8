#pragma once

#include <optional>
#include <string>

namespace tessaly::cli {

// The number the whole of `text` spells ("2.5", "-1e-3"), or nothing when
// any of it is not part of the number.
std::optional<double> NumberText(const std::string& text);

// The number an option's value spells; anything else is refused by the
// option's name with std::invalid_argument.
double NumberOption(const std::string& text, const std::string& option);

}  // namespace tessaly::cli
