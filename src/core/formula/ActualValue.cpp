/*
 * Defines the out-of-line overflow throw that the inline ActualValue calls.
 */
#include "formula/ActualValue.h"

namespace tessaly::formula {

void ThrowNarrowingOverflow() { throw EArithmeticError(EArithmeticError::Kind::Overflow); }

}  // namespace tessaly::formula
