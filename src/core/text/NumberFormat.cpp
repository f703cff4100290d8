#include "text/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tessaly::text {
namespace {

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros, at least one
  int exponent = 0;    // of the first digit
};

// The mantissa digits and exponent of a %e-style text ("1.234e+05"); the
// decimal point is skipped by position, whatever character it is.
Decimal ParseScientific(const char* text, const char* end) {
  Decimal decimal;
  const char* p = text;
  for (; p != end && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') decimal.digits += *p;
  }
  // to_chars does not end its text with a NUL: read the exponent up to `end`.
  if (p != end) {
    const char* exponent = p + 1;
    if (exponent != end && *exponent == '+') ++exponent;
    std::from_chars(exponent, end, decimal.exponent);
  }
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

// Rounds to the given number of significant digits. A value that is a double
// (every value the net model stores) takes the fast exact conversion of
// to_chars; only extended values beyond it go through printf.
Decimal RoundToDigits(long double magnitude, int significantDigits) {
  char buffer[80];
  const double asDouble = static_cast<double>(magnitude);
  if (static_cast<long double>(asDouble) == magnitude) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, asDouble, std::chars_format::scientific, significantDigits - 1);
    return ParseScientific(buffer, result.ptr);
  }
  const int length = std::snprintf(buffer, sizeof buffer, "%.*Le", significantDigits - 1, magnitude);
  return ParseScientific(buffer, buffer + length);
}

std::string FixedNotation(const Decimal& d) {
  const int integerDigits = d.exponent + 1;
  if (integerDigits <= 0) return "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + d.digits;
  if (static_cast<int>(d.digits.size()) <= integerDigits) {
    return d.digits + std::string(static_cast<std::size_t>(integerDigits) - d.digits.size(), '0');
  }
  return d.digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
         d.digits.substr(static_cast<std::size_t>(integerDigits));
}

std::string ExponentNotation(const Decimal& d) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  return text + "E" + std::to_string(d.exponent);
}

// 10^n for the digit counts a format can ask for, capped where a whole
// number would no longer fit a long long.
long double PowerOfTen(int n) {
  static constexpr long double kPowers[] = {1e0L, 1e1L, 1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L, 1e9L,
                                            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
  return kPowers[n < 0 ? 0 : (n > 18 ? 18 : n)];
}

// The text of a double that is a whole number of eighths (30, 129.5, 0.25,
// -7.125) with at most `significantDigits` digits: the common case of
// coordinates, sizes and token counts. Such a number has at most three
// decimals, so rounding it to the significant digits changes nothing and its
// digits are written as they are. It is worked out in double and whole
// numbers, without the extended conversion; nullopt for any other value.
std::optional<std::string> WholeEighths(double value, int significantDigits) {
  if (!(std::fabs(value) < 1e15)) return std::nullopt;
  const double eighths = value * 8;  // exact: a power of two
  const auto count = static_cast<long long>(eighths);
  if (static_cast<double>(count) != eighths) return std::nullopt;
  // value * 10^decimals is whole, with the fewest decimals that make it so.
  const int decimals = count % 8 == 0 ? 0 : count % 4 == 0 ? 1 : count % 2 == 0 ? 2 : 3;
  constexpr long long kPowersOfFive[] = {1, 5, 25, 125};
  const long long scaled = count / (8 >> decimals) * kPowersOfFive[decimals];
  const long long magnitude = scaled < 0 ? -scaled : scaled;
  if (static_cast<long double>(magnitude) >= PowerOfTen(significantDigits)) return std::nullopt;
  char buffer[24];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude).ptr;
  const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
  const auto fraction = static_cast<std::size_t>(decimals);
  std::string text = value < 0 ? "-" : "";
  if (fraction == 0) {
    text.append(digits);
  } else if (digits.size() > fraction) {
    text.append(digits.substr(0, digits.size() - fraction)).append(".").append(digits.substr(digits.size() - fraction));
  } else {
    text.append("0.").append(fraction - digits.size(), '0').append(digits);
  }
  return text;
}

}  // namespace

std::string FormatGeneral(long double value, int significantDigits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  if (const auto asDouble = static_cast<double>(value); static_cast<long double>(asDouble) == value) {
    if (std::optional<std::string> text = WholeEighths(asDouble, significantDigits)) return std::move(*text);
  }
  // Whole numbers that fit the digits are written as they are.
  if (value == std::trunc(value) && std::fabs(value) < PowerOfTen(significantDigits)) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, result.ptr);
  }
  const Decimal decimal = RoundToDigits(std::fabs(value), significantDigits);
  const bool fixed = decimal.exponent >= -5 && decimal.exponent < significantDigits;
  return (value < 0 ? "-" : "") + (fixed ? FixedNotation(decimal) : ExponentNotation(decimal));
}

namespace {

// Eighteen significant digits of the value, rounded half away from zero at
// `keep` digits: the conversion the fixed formats round from, so that a value
// such as 2.675 (2.67499999999999982 in binary) keeps its lower neighbour.
struct FixedDigits {
  std::string digits;    // the kept digits; empty when the value rounds to 0
  int integerDigits = 0; // value = 0.digits x 10^integerDigits
};

FixedDigits RoundHalfAway(long double magnitude, int precision, int decimals) {
  char buffer[80];
  const int length = std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
  const Decimal exact = ParseScientific(buffer, buffer + length);
  FixedDigits fixed{exact.digits, exact.exponent + 1};
  const int keep = std::min(precision, fixed.integerDigits + decimals);
  if (keep < 0) return {"", fixed.integerDigits};
  const bool roundUp = keep < static_cast<int>(fixed.digits.size()) && fixed.digits[keep] >= '5';
  if (keep < static_cast<int>(fixed.digits.size())) fixed.digits.resize(static_cast<std::size_t>(keep));
  if (roundUp) {
    int i = keep - 1;
    for (; i >= 0 && fixed.digits[static_cast<std::size_t>(i)] == '9'; --i) fixed.digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++fixed.digits[static_cast<std::size_t>(i)];
    } else {
      fixed.digits.insert(fixed.digits.begin(), '1');
      ++fixed.integerDigits;
    }
  }
  if (fixed.digits.find_first_not_of('0') == std::string::npos) fixed.digits.clear();
  return fixed;
}

// The digit at position `index` of 0.digits x 10^integerDigits counted from
// the first integer digit; zeros beyond what was kept.
char DigitAt(const FixedDigits& fixed, int index) {
  return index >= 0 && index < static_cast<int>(fixed.digits.size()) ? fixed.digits[static_cast<std::size_t>(index)]
                                                                       : '0';
}

}  // namespace

std::string FormatFixed(long double value, int decimals, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const FixedDigits fixed = RoundHalfAway(std::fabs(value), precision, decimals);
  if (!fixed.digits.empty() && fixed.integerDigits > precision) return FormatGeneral(value, precision);
  std::string text;
  if (value < 0 && !fixed.digits.empty()) text += '-';
  if (fixed.digits.empty() || fixed.integerDigits <= 0) {
    text += '0';
  } else {
    for (int i = 0; i < fixed.integerDigits; ++i) text += DigitAt(fixed, i);
  }
  if (decimals > 0) {
    text += '.';
    const int first = fixed.digits.empty() ? 0 : fixed.integerDigits;
    for (int i = 0; i < decimals; ++i) text += fixed.digits.empty() ? '0' : DigitAt(fixed, first + i);
  }
  return text;
}

std::string FormatFixedField(long double value, int width, int decimals) {
  std::string text = FormatFixed(value, decimals);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string FormatTwoDigitsTwoDecimals(long double value) {
  std::string text = FormatFixed(value, 2);
  const std::size_t sign = text.starts_with('-') ? 1 : 0;
  const std::size_t point = text.find('.');
  if (point != std::string::npos && point - sign < 2) text.insert(sign, 2 - (point - sign), '0');
  return text;
}

}  // namespace tessaly::text
