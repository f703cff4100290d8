#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The lexical rules of formula texts, shared by the evaluator and the
// compiler so both read a text the same way.
namespace tessaly::formula {

// The text as the grammar reads it: blanks and control characters dropped,
// a-z upper-cased, a "0" in front of a leading sign, and a NUL at the end so
// that looking one character ahead never leaves the string.
struct WorkText {
  std::string chars;
  bool bracketsBalanced = true;  // as many "(" as ")", whatever their order
};

WorkText MakeWorkText(std::string_view source);

// Characters that end a name and may follow a number:
// NUL ! & ) * + , - / < = > ^ |
bool IsOperandEnd(char c);

// Characters that may follow a complete expression: NUL ) , ! & < = > |
bool IsExpressionFollower(char c);

// A numeric literal at `pos` ("$" hexadecimal or decimal, a sign included).
// On success moves `pos` past it; otherwise leaves `pos` alone.
std::optional<long double> ReadNumber(const std::string& text, std::size_t& pos);

// The name token at `pos`: everything up to the next operand end. Empty when
// there is none, and not a name either when it holds "(" (a function call).
std::string_view NameTokenAt(const std::string& text, std::size_t pos);

// The value of a named constant (E, INF, PI, TRUE, OPEN, ...), if it is one.
std::optional<long double> ConstantValue(std::string_view name);

}  // namespace tessaly::formula
