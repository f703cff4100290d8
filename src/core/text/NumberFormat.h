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

// The fixed format: `decimals` digits after the point, the value rounded half
// away from zero to at most `precision` significant digits first (so 1234.567
// with precision 5 reads "1234.60"). A value with more integer digits than
// `precision` falls back to the general format with that many digits. A
// result that rounds to zero carries no sign.
std::string FormatFixed(long double value, int decimals, int precision = 18);

// FormatFixed right-aligned in a field of `width` characters (a "%7.3f" field).
std::string FormatFixedField(long double value, int width, int decimals);

// At least two integer digits and two decimals: 0 reads "00.00", 5.5 "05.50".
std::string FormatTwoDigitsTwoDecimals(long double value);

}  // namespace tessaly::text
