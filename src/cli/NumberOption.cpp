/*
 * Reads a double from an option's whole value with std::stod, which throws on text with no number
 * and on a value out of range; both cases come back as nullopt.
 */
#include "NumberOption.h"

#include <exception>
#include <stdexcept>

namespace tessaly::cli {

std::optional<double> NumberText(const std::string& text) {
  std::size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // used counts characters consumed, including leading blanks stod skips, so " 2" passes but
  // "2.5x" does not.
  if (used == 0 || used != text.size()) return std::nullopt;
  return value;
}

double NumberOption(const std::string& text, const std::string& option) {
  const std::optional<double> value = NumberText(text);
  if (!value) throw std::invalid_argument(option + " expects a number, not \"" + text + "\"");
  return *value;
}

}  // namespace tessaly::cli
