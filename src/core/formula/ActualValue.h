#pragma once

#include <cmath>

#include "formula/ParserError.h"

namespace tessaly::formula {

// How a formula's raw result becomes the value its owner uses.
enum TFormulaKind { fkInteger = 0, fkReal = 1, fkBoolean = 2 };

[[noreturn]] void ThrowNarrowingOverflow();

// The actual value of a raw result: negative results and NaN become 0 (no
// parameter is ever negative), then an integer parameter is truncated toward
// zero and a Boolean one becomes 1 or 0. A finite result too large for a
// double is an overflow (EArithmeticError), not an infinity. Inline because
// every parameter read ends here.
inline double ActualValue(long double raw, TFormulaKind kind) {
  long double value = raw > 0 ? raw : 0.0L;  // also NaN, which compares false
  if (kind == fkInteger) value = std::trunc(value);
  if (kind == fkBoolean) value = value != 0 ? 1.0L : 0.0L;
  const double narrowed = static_cast<double>(value);
  if (__builtin_expect(std::isinf(narrowed), 0) && std::isfinite(value)) ThrowNarrowingOverflow();
  return narrowed;
}

// ActualValue of a raw result that is a double already (a lone name's value):
// the same value, computed without leaving double precision.
inline double ActualValueOfDouble(double raw, TFormulaKind kind) {
  double value = raw > 0 ? raw : 0.0;
  if (kind == fkInteger) value = std::trunc(value);
  if (kind == fkBoolean) value = value != 0 ? 1.0 : 0.0;
  return value;
}

}  // namespace tessaly::formula
