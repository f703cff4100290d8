#include "text/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessaly::text {
namespace {

struct Decimal {
  std::string digits;  // significant digits, no trailing zeros, at least one
  int exponent = 0;    // of the first digit
};

// Rounds to the given number of significant digits. printf's %e ignores the
// locale's decimal point only for the "C" locale, so the point is found by
// position rather than by character.
Decimal RoundToDigits(long double magnitude, int significantDigits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Le", significantDigits - 1, magnitude);
  Decimal decimal;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') decimal.digits += *p;
  }
  decimal.exponent = std::atoi(p + 1);
  while (decimal.digits.size() > 1 && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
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

}  // namespace

std::string FormatGeneral(long double value, int significantDigits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";
  const Decimal decimal = RoundToDigits(std::fabs(value), significantDigits);
  const bool fixed = decimal.exponent >= -5 && decimal.exponent < significantDigits;
  return (value < 0 ? "-" : "") + (fixed ? FixedNotation(decimal) : ExponentNotation(decimal));
}

}  // namespace tessaly::text
