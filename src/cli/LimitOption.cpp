/*
 * Turns the --limit text into a count. The whole text must be one integer from 1 to kLargestLimit,
 * so "0", "12k" and "1e6" are all refused.
 */
#include "LimitOption.h"

#include <charconv>
#include <stdexcept>

namespace tessaly::cli {

int ParseLimit(const std::string& text) {
  int limit = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
  if (error != std::errc() || end != text.data() + text.size() || limit < 1 || limit > kLargestLimit) {
    throw std::invalid_argument("--limit expects a whole number from 1 to " + std::to_string(kLargestLimit) +
                                ", not \"" + text + "\"");
  }
  return limit;
}

}  // namespace tessaly::cli
