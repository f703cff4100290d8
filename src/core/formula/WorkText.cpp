#include "formula/WorkText.h"

#include <locale.h>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "text/CaseFolding.h"

namespace tessaly::formula {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F'); }

// "$" and one to eight hexadecimal digits: a 32-bit two's-complement value.
std::optional<long double> ReadHexadecimal(const std::string& text, std::size_t& pos) {
  std::size_t end = pos + 1;
  while (IsHexDigit(text[end])) ++end;
  const std::size_t digits = end - pos - 1;
  if (digits < 1 || digits > 8 || !IsOperandEnd(text[end])) return std::nullopt;
  const auto bits =
      static_cast<std::uint32_t>(std::strtoul(text.substr(pos + 1, digits).c_str(), nullptr, 16));
  pos = end;
  return static_cast<long double>(static_cast<std::int32_t>(bits));
}

// Whether the token is a complete decimal number: an optional sign, digits
// with at most one ".", at least one digit, and an optional exponent "E" with
// an optional sign and at least one digit.
bool IsDecimalNumber(std::string_view token) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  bool digits = false;
  while (i < token.size() && IsDigit(token[i])) {
    ++i;
    digits = true;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    while (i < token.size() && IsDigit(token[i])) {
      ++i;
      digits = true;
    }
  }
  if (!digits) return false;
  if (i < token.size() && (token[i] == 'E' || token[i] == 'e')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    bool exponentDigits = false;
    while (i < token.size() && IsDigit(token[i])) {
      ++i;
      exponentDigits = true;
    }
    if (!exponentDigits) return false;
  }
  return i == token.size();
}

// Decimal conversion that ignores the process locale: "." is the decimal
// point whatever the environment says.
std::optional<long double> ConvertDecimal(const std::string& token) {
  if (!IsDecimalNumber(token)) return std::nullopt;
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const long double value = strtold_l(token.c_str(), nullptr, cLocale);
  // Beyond the extended range the text is not a number (it is then read as
  // a name and fails as an unknown one); an underflow reads as the tiny or
  // zero value it rounds to.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::optional<long double> ReadDecimal(const std::string& text, std::size_t& pos) {
  const char first = text[pos];
  std::string token = first == '.' ? std::string("0.") : std::string(1, first);
  std::size_t end = pos + 1;
  if ((token == "+" || token == "-") && text[end] == '.') token += '0';
  while (text[end] == '.' || IsDigit(text[end]) || text[end] == 'E' || text[end] == 'e') {
    const char c = text[end++];
    token += c;
    if (c == 'E' || c == 'e') {
      if (token[token.size() - 2] == '.') token.insert(token.size() - 1, "0");
      if (text[end] == '+' || text[end] == '-') token += text[end++];
    }
  }
  if (token.back() == '.' && token.find_first_of("Ee") == std::string::npos) token += '0';
  if (!IsOperandEnd(text[end])) return std::nullopt;
  const std::optional<long double> value = ConvertDecimal(token);
  if (value) pos = end;
  return value;
}

}  // namespace

WorkText MakeWorkText(std::string_view source) {
  WorkText work;
  int depth = 0;
  work.chars.reserve(source.size() + 2);
  for (const char c : source) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (static_cast<unsigned char>(c) > 32)
      work.chars += text::AsciiUpper(c);
  }
  work.bracketsBalanced = depth == 0;
  if (!work.chars.empty() && (work.chars[0] == '+' || work.chars[0] == '-')) work.chars.insert(0, "0");
  work.chars += '\0';
  return work;
}

bool IsOperandEnd(char c) {
  switch (c) {
    case '\0':
    case '!':
    case '&':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '^':
    case '|': return true;
    default: return false;
  }
}

bool IsExpressionFollower(char c) {
  switch (c) {
    case '\0':
    case ')':
    case ',':
    case '!':
    case '&':
    case '<':
    case '=':
    case '>':
    case '|': return true;
    default: return false;
  }
}

std::optional<long double> ReadNumber(const std::string& text, std::size_t& pos) {
  const char c = text[pos];
  if (c == '$') return ReadHexadecimal(text, pos);
  if (c == '+' || c == '-' || c == '.' || IsDigit(c)) return ReadDecimal(text, pos);
  return std::nullopt;
}

std::string_view NameTokenAt(const std::string& text, std::size_t pos) {
  std::size_t end = pos;
  while (!IsOperandEnd(text[end])) ++end;
  return std::string_view(text).substr(pos, end - pos);
}

std::optional<long double> ConstantValue(std::string_view name) {
  if (name == "E") return 2.718281828459045235360287471352662498L;
  if (name == "INF") return 999999999.0L;
  if (name == "PI") return 3.141592653589793238462643383279502884L;
  if (name == "TRUE" || name == "OPEN" || name == "OPENED" || name == "ON") return 1.0L;
  if (name == "FALSE" || name == "CLOSED" || name == "OFF") return 0.0L;
  return std::nullopt;
}

}  // namespace tessaly::formula
