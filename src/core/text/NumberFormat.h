#pragma once

#include <string>

namespace tessaly::text {

// The general number format of every file and message: the shortest form
// with up to `significantDigits` significant digits, "." as the decimal
// separator, no thousands separator. Fixed notation unless the magnitude is
// below 0.00001 or has more integer digits than significant digits, then
// exponent notation: mantissa, "E", the exponent with a "-" only when
// negative and no leading zeros (30, 0.5, 1E-6, 1.5E20).
std::string FormatGeneral(long double value, int significantDigits = 15);

}  // namespace tessaly::text
