#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tessaly::formula {

// The functions a formula may call, in the order their names are tried
// against the text: SQRT comes before SQR so that "SQRT(" is not read as
// SQR followed by "T(".
enum class Function : std::uint8_t {
  ArcTan,
  Cos,
  Sin,
  Tan,
  Abs,
  Exp,
  Ln,
  Log,
  Sqrt,
  Sqr,
  Int,
  Frac,
  Trunc,
  Round,
  ArcSin,
  ArcCos,
  Sign,
  Not,
  LogicalNot,
  Min,
  Max,
};

struct FunctionEntry {
  std::string_view name;
  Function function;
};

// The function table in its search order.
const FunctionEntry* FunctionTable(std::size_t& count);

// The function whose name stands at `text` followed directly by "(", or
// nullptr. `text` is upper case.
const FunctionEntry* MatchFunction(std::string_view text);

// A one-argument function's result. Formula faults keep their own messages;
// any other fault while the function computes becomes "FlOp Error".
long double ApplyFunction(Function function, long double x);

// MIN or MAX over arguments that are first narrowed to double.
long double ApplyMinMax(Function function, const long double* arguments, std::size_t count);

}  // namespace tessaly::formula
