#include "xml/XmlTree.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "text/CaseFolding.h"

namespace tessaly::xml {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view StripBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits off an optional sign and requires a digit (or, for reals, a decimal
// point) next. This keeps out what std::from_chars would otherwise accept and
// a net file never means: "inf", "nan", a second sign.
bool SplitSign(std::string_view& number, bool allowPoint) {
  const bool negative = !number.empty() && number.front() == '-';
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
    number.remove_prefix(1);
  }
  if (number.empty() || !(IsDigit(number.front()) || (allowPoint && number.front() == '.'))) {
    number = {};
  }
  return negative;
}

// The value of a plain decimal ("100", "-2", "129.5") of at most 15 digits,
// worked out without the general parser; nullopt for anything else. Such a
// number's digits make a whole number below 2^53 and its power of ten is
// below 2^53 as well, so both are exact doubles and their quotient is rounded
// once: the correctly rounded value, exactly what the general parser gives.
// Nearly every number in a net file is of this form.
std::optional<double> ReadPlainDecimal(std::string_view text) {
  constexpr std::size_t kMaxDigits = 15;
  static constexpr double kPowersOfTen[kMaxDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !text.empty() && text.front() == '-';
  std::size_t at = negative ? 1 : 0;
  std::uint64_t digits = 0;
  const auto readDigits = [&text, &at, &digits] {
    const std::size_t start = at;
    for (; at < text.size() && IsDigit(text[at]); ++at) digits = 10 * digits + static_cast<std::uint64_t>(text[at] - '0');
    return at - start;
  };
  const std::size_t wholeDigits = readDigits();
  std::size_t fractionDigits = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fractionDigits = readDigits();
    if (fractionDigits == 0) return std::nullopt;
  }
  // Digits before any point, nothing after the number, and no more digits
  // than a double holds exactly (past them `digits` may have overflowed; it
  // is not used then).
  if (wholeDigits == 0 || at != text.size() || wholeDigits + fractionDigits > kMaxDigits) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  return negative ? -value : value;
}

[[noreturn]] void ThrowNotA(std::string_view value, const char* what) {
  throw XmlConversionError("'" + std::string(value) + "' is not a valid " + what + " value");
}

}  // namespace

double TvelXMLAttribute::AsFloat() const {
  if (const std::optional<double> plain = ReadPlainDecimal(value_)) return *plain;
  // Files written with a decimal comma are read as well. std::from_chars never
  // looks at the locale, so neither the C locale nor a listing that formats
  // with "," can change what a file means. Only a value with a comma is copied.
  std::string withPoints;
  std::string_view text = value_;
  if (text.find(',') != std::string_view::npos) {
    withPoints.assign(text);
    std::replace(withPoints.begin(), withPoints.end(), ',', '.');
    text = withPoints;
  }
  std::string_view number = StripBlanks(text);
  const bool negative = SplitSign(number, true);
  if (number.empty()) {
    ThrowNotA(value_, "floating point");
  }
  double result = 0.0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, result, std::chars_format::general);
  if (error != std::errc{} || stop != end) {
    ThrowNotA(value_, "floating point");
  }
  return negative ? -result : result;
}

int TvelXMLAttribute::AsInteger() const {
  std::string_view number = StripBlanks(value_);
  const bool negative = SplitSign(number, false);
  if (number.empty()) {
    ThrowNotA(value_, "integer");
  }
  long long magnitude = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, magnitude, 10);
  const long long result = negative ? -magnitude : magnitude;
  if (error != std::errc{} || stop != end || result < std::numeric_limits<int>::min() ||
      result > std::numeric_limits<int>::max()) {
    ThrowNotA(value_, "integer");
  }
  return static_cast<int>(result);
}

bool TvelXMLAttribute::AsBoolean() const { return value_ == "1" || text::EqualIgnoringCase(value_, "TRUE"); }

}  // namespace tessaly::xml
