#include "formula/ExtendedArithmetic.h"

#include <cstdlib>

namespace tessaly::formula {
namespace {

using Kind = EArithmeticError::Kind;

// base ^ exponent for an integral exponent, by repeated squaring; each
// product is checked so an overflow surfaces where it happens.
long double IntegerPower(long double base, std::int64_t exponent) {
  std::uint64_t n = static_cast<std::uint64_t>(std::llabs(exponent));
  long double result = 1.0L;
  long double square = base;
  while (n != 0) {
    if (n & 1U) result = Checked(result * square, result, square);
    n >>= 1U;
    if (n != 0) square = Checked(square * square, square, square);
  }
  if (exponent < 0) {
    if (result == 0) throw EArithmeticError(Kind::ZeroDivide);
    result = Checked(1.0L / result, 1.0L, result);
  }
  return result;
}

}  // namespace

void ThrowArithmetic(long double result, long double, long double) {
  throw EArithmeticError(std::isnan(result) ? Kind::InvalidOp : Kind::Overflow);
}

long double Divide(long double left, long double right) {
  if (right == 0) throw ERxParserError(messages::kDivisionByZero);
  return Checked(left / right, left, right);
}

long double Power(long double base, long double exponent) {
  if (exponent == 0) return 1.0L;
  if (base == 0 && exponent > 0) return 0.0L;
  if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0L) {
    return IntegerPower(base, static_cast<std::int64_t>(exponent));
  }
  // e ^ (exponent * ln base): the logarithm of 0 is a division by zero and
  // of a negative number an invalid operation, as the arithmetic unit has it.
  if (base == 0) throw EArithmeticError(Kind::ZeroDivide);
  if (base < 0) throw EArithmeticError(Kind::InvalidOp);
  const long double logBase = std::log(base);
  const long double product = Checked(exponent * logBase, exponent, logBase);
  return Checked(std::exp(product), product, 0.0L);
}

long double RoundHalfEven(long double x) {
  // A whole number is its own rounding; most values rounded (grid positions,
  // pixel coordinates) are whole already, and the test costs no library call.
  // NaN fails the range test and takes the general path.
  constexpr long double kExactRange = 0x1p62L;
  if (std::fabs(x) < kExactRange && static_cast<long double>(static_cast<long long>(x)) == x) return x;
  long double nearest = std::round(x);  // halves away from zero
  if (std::fabs(nearest - x) == 0.5L && std::fmod(nearest, 2.0L) != 0) {
    nearest -= std::copysign(1.0L, x);
  }
  return nearest;
}

}  // namespace tessaly::formula
