/*
 * Turns the window's text fields into sweep values. ReadSweepNumber parses a field with its own
 * decimal reader, which accepts "." or "," and throws on any other text, and it refuses 0 by
 * marking the field. SteadySweepPoints steps from initial by a step value, while TransientPoints
 * spreads a count of points evenly from initial to final inclusive. FormatListingNumber writes
 * listing values with a comma separator.
 */
#include "analysis/performance/SweepGrid.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "text/NumberFormat.h"

namespace tessaly::performance {
namespace {

[[noreturn]] void NotAnInteger(const std::string& text) {
  throw std::runtime_error("'" + text + "' is not a valid integer value");
}

// from_chars accepts a leading '-' but not '+', and the whole text must be consumed.
long long WholePart(const std::string& text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) NotAnInteger(text);
  return value;
}

// A field's number: the whole part before the first "." or "," and the
// digits after it. The fraction takes the sign of the number, so "-1.5"
// reads -1.5.
double ParseFieldNumber(const std::string& text) {
  // With no separator, separator is npos and substr takes the whole text.
  const std::size_t separator = text.find_first_of(".,");
  const std::string whole = text.substr(0, separator);
  const bool negative = whole.starts_with('-');
  // An empty or lone "-" whole part reads as 0, so ".5" gives 0.5. The sign is taken from the
  // text, so "-0.5" stays negative even though its whole part reads 0.
  double value = static_cast<double>(WholePart(whole == "-" || whole.empty() ? whole + "0" : whole));
  if (separator == std::string::npos) return value;
  const std::string digits = text.substr(separator + 1);
  if (digits.find_first_not_of("0123456789") != std::string::npos) NotAnInteger(digits);
  double fraction = 0;
  // Horner from the last digit backwards: "25" gives (0 + 5) / 10 = 0.5, then (0.5 + 2) / 10 =
  // 0.25.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) fraction = (fraction + (*it - '0')) / 10;
  return negative ? value - fraction : value + fraction;
}

}  // namespace

std::optional<double> ReadSweepNumber(SweepField& field) {
  if (!field.enabled) return 1.0;
  // A field marked by an earlier refusal is read without its mark, so that
  // it is refused again rather than taken for a text that is no number.
  std::string text = field.text;
  if (text.ends_with(" ??")) text.resize(text.size() - 3);
  const double value = ParseFieldNumber(text);
  // Only an exact 0 is refused; negative values pass.
  if (value != 0) return value;
  // The mark is appended once, because any '?' already in the text blocks a second one.
  if (field.text.find('?') == std::string::npos) field.text += " ??";
  field.focused = true;
  return std::nullopt;
}

std::optional<std::vector<double>> SteadySweepPoints(SweepRange& range) {
  const auto initial = ReadSweepNumber(range.initial);
  const auto final = ReadSweepNumber(range.final);
  const auto step = ReadSweepNumber(range.step);
  if (!initial || !final || !step) return std::nullopt;
  // Initial 1, final 10 and step 1 give round(10) = 10 points. Step 4 gives round(3.25) = 3
  // points, 1, 5 and 9, so final need not be reached. A step pointing away from final still yields
  // 2 points.
  const long long count = std::max(2LL, std::llround((*final - *initial) / *step + 1));
  std::vector<double> points;
  for (long long k = 0; k < count; ++k) points.push_back(*initial + static_cast<double>(k) * *step);
  return points;
}

std::vector<double> TransientPoints(const SweepRange& range) {
  auto real = [](const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
      throw std::runtime_error("'" + text + "' is not a valid floating point value");
    }
    return value;
  };
  const double initial = real(range.initial.text), final = real(range.final.text);
  // Here the step field holds a number of points. Initial 0, final 100 and steps 10 give a spacing
  // of 100/9, ending exactly at 100.
  const double steps = range.step.enabled ? real(range.step.text) : final - initial + 1;
  const long long count = std::max(2LL, std::llround(steps));
  // count is at least 2, so the divisor is never 0.
  const double step = (final - initial) / static_cast<double>(count - 1);
  std::vector<double> points;
  for (long long k = 0; k < count; ++k) points.push_back(initial + static_cast<double>(k) * step);
  return points;
}

std::string FormatListingNumber(double value) {
  std::string text = text::FormatFixed(value, 4, 4);
  for (char& c : text) {
    if (c == '.') c = ',';
  }
  return text;
}

}  // namespace tessaly::performance
