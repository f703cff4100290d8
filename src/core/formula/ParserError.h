#pragma once

#include <stdexcept>
#include <string>

namespace tessaly::formula {

// The fixed messages of formula errors. Users see them verbatim in error
// boxes, so they are spelt exactly as the program has always spelt them.
namespace messages {
inline constexpr const char* kBracketingError = "Bracketing Error";
inline constexpr const char* kEmptyBrackets = "Empty brackets";
inline constexpr const char* kSyntaxError = "Syntax Error";
inline constexpr const char* kFunctionArgumentExpected = "Function Argument Expected";
inline constexpr const char* kUnknownVariable = "Unknown Variable";
inline constexpr const char* kDivisionByZero = "Division by Zero";
inline constexpr const char* kLogarithmError = "Logarithm Error";
inline constexpr const char* kSquareRootError = "Square root Error";
inline constexpr const char* kFlOpError = "FlOp Error";
// Guards against texts and reference chains that would exhaust the stack.
inline constexpr const char* kNestedTooDeeply = "Expression nested too deeply";
inline constexpr const char* kReferencesTooDeep = "Circular or too deeply nested formula references";
}  // namespace messages

// A formula that cannot be read or evaluated. `Position` is the 1-based place
// in the formula's work text (upper case, blanks removed) where the problem
// was found, or 0 when it concerns the text as a whole.
class ERxParserError : public std::runtime_error {
 public:
  explicit ERxParserError(const std::string& message, int position = 0)
      : std::runtime_error(message), position_(position) {}
  int Position() const { return position_; }

 private:
  int position_;
};

// A fault of extended-precision arithmetic outside any function: overflow,
// a division by zero inside a power, an invalid operation such as the
// logarithm of a negative base. Carries the arithmetic layer's own texts.
class EArithmeticError : public std::runtime_error {
 public:
  enum class Kind { Overflow, ZeroDivide, InvalidOp };
  explicit EArithmeticError(Kind kind);
  Kind GetKind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace tessaly::formula
