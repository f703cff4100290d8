#include "formula/ActualValue.h"

#include <cmath>

#include "formula/ParserError.h"

namespace tessaly::formula {

double ActualValue(long double raw, TFormulaKind kind) {
  long double value = (std::isnan(raw) || raw < 0) ? 0.0L : raw;
  switch (kind) {
    case fkInteger: value = std::trunc(value); break;
    case fkReal: break;
    case fkBoolean: value = value != 0 ? 1.0L : 0.0L; break;
  }
  const double narrowed = static_cast<double>(value);
  if (std::isinf(narrowed) && std::isfinite(value)) throw EArithmeticError(EArithmeticError::Kind::Overflow);
  return narrowed;
}

}  // namespace tessaly::formula
