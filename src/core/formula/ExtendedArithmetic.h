#pragma once

#include <cmath>
#include <cstdint>

#include "formula/ParserError.h"

// Formula arithmetic in extended precision (x87 long double, 64-bit mantissa).
// Faults that the hardware would trap (overflow, invalid operations) are
// reported as EArithmeticError; the formula-level faults (division by zero,
// logarithm of zero) are ERxParserError. Both evaluators use these functions,
// which is what keeps their results bit-identical.
namespace tessaly::formula {

enum class BinaryOp : std::uint8_t {
  Or,
  And,
  Equal,
  NotEqual,
  Greater,
  GreaterEqual,
  Less,
  LessEqual,
  Add,
  Subtract,
  Multiply,
  Divide,
  Power,
};

[[noreturn]] void ThrowArithmetic(long double result, long double left, long double right);

// The result of an operation on left and right, or the fault it stands for:
// an infinity from finite operands is an overflow, a NaN from numbers is an
// invalid operation.
inline long double Checked(long double result, long double left, long double right) {
  if (__builtin_expect(!std::isfinite(result), 0)) {
    if (std::isfinite(left) && std::isfinite(right)) ThrowArithmetic(result, left, right);
    if (std::isnan(result) && !std::isnan(left) && !std::isnan(right)) ThrowArithmetic(result, left, right);
  }
  return result;
}

long double Power(long double base, long double exponent);
long double Divide(long double left, long double right);

inline long double Truth(bool condition) { return condition ? 1.0L : 0.0L; }

inline long double ApplyBinary(BinaryOp op, long double left, long double right) {
  switch (op) {
    case BinaryOp::Or: return Truth(left != 0 || right != 0);
    case BinaryOp::And: return Truth(left != 0 && right != 0);
    case BinaryOp::Equal: return Truth(left == right);
    case BinaryOp::NotEqual: return Truth(left != right);
    case BinaryOp::Greater: return Truth(left > right);
    case BinaryOp::GreaterEqual: return Truth(left >= right);
    case BinaryOp::Less: return Truth(left < right);
    case BinaryOp::LessEqual: return Truth(left <= right);
    case BinaryOp::Add: return Checked(left + right, left, right);
    case BinaryOp::Subtract: return Checked(left - right, left, right);
    case BinaryOp::Multiply: return Checked(left * right, left, right);
    case BinaryOp::Divide: return Divide(left, right);
    case BinaryOp::Power: return Power(left, right);
  }
  return 0;
}

// Rounds to the nearest integer, halves to the even neighbour, whatever the
// floating-point environment's rounding mode is.
long double RoundHalfEven(long double x);
// The same for a double. Whole values, such as every token count, take a
// fast path: they come back as they are. The rest is worked out in double,
// which gives exactly what the extended version gives for a double: the
// nearest whole number is a double, the distance to it (at most one half) is
// exact, and a value with a half is below 2^52, so its neighbour's parity is
// that of a 64-bit integer. Snapping and pixel rounding call this tens of
// thousands of times while a net is read.
// Below 2^52 a value that is not a tie and not within one half of zero is
// settled from its whole part (cut towards zero) and the exact remainder,
// without a library call.
inline double RoundHalfEven(double x) {
  if (x > -0x1p52 && x < 0x1p52) {
    const double whole = static_cast<double>(static_cast<long long>(x));
    if (x == whole) return x;
    const double remainder = std::fabs(x - whole);
    if (remainder < 0.5 && whole != 0) return whole;
    if (remainder > 0.5) return whole + std::copysign(1.0, x);
  }
  double nearest = std::round(x);  // halves away from zero
  if (std::fabs(nearest - x) == 0.5 && static_cast<long long>(nearest) % 2 != 0) nearest -= std::copysign(1.0, x);
  return nearest;
}

// True when x, already integral, fits a signed 64-bit integer.
inline bool FitsInt64(long double x) { return x >= -9223372036854775808.0L && x < 9223372036854775808.0L; }

}  // namespace tessaly::formula
