#pragma once

namespace tessaly::formula {

// How a formula's raw result becomes the value its owner uses.
enum TFormulaKind { fkInteger = 0, fkReal = 1, fkBoolean = 2 };

// The actual value of a raw result: negative results and NaN become 0 (no
// parameter is ever negative), then an integer parameter is truncated toward
// zero and a Boolean one becomes 1 or 0. A finite result too large for a
// double is an overflow (EArithmeticError), not an infinity.
double ActualValue(long double raw, TFormulaKind kind);

}  // namespace tessaly::formula
