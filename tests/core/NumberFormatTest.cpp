/*
 * Checks the text forms of long double values. FormatGeneral writes up to a given count of
 * significant digits and switches to E notation for very small or very large magnitudes.
 * FormatFixed writes a set count of decimals after first cutting the value to a count of
 * significant digits. The field and time-label helpers pad what FormatFixed-style rounding gives.
 */
#include <gtest/gtest.h>

#include "text/NumberFormat.h"

namespace tessaly::text {
namespace {

TEST(NumberFormat, GeneralFormatTable) {
  // Plain notation holds from 0.00001 up to 999999999999999; 0.0000099 and 1E15 go to E form.
  // Rounding to 15 digits can carry into a new exponent: 9999999999999999 becomes 1E16, not 10E15.
  // Negative zero prints as "0".
  const struct { long double value; const char* text; } rows[] = {
      {30, "30"}, {0.5L, "0.5"}, {1E-6L, "1E-6"}, {0, "0"}, {-0.0L, "0"}, {-2.25L, "-2.25"},
      {0.00001L, "0.00001"}, {0.000015L, "0.000015"}, {0.0000099L, "9.9E-6"},
      {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
      {123456789012345.0L, "123456789012345"}, {999999999999999.0L, "999999999999999"},
      {1E15L, "1E15"}, {1234567890123456.0L, "1.23456789012346E15"}, {9999999999999999.0L, "1E16"},
      {1.5E20L, "1.5E20"}, {-1E-10L, "-1E-10"}, {99999, "99999"}, {0.1, "0.1"}, {1E400L, "1E400"},
  };
  // The failure message casts to double, so 1E400 shows as infinity there, while the long double
  // under test still holds it.
  for (const auto& row : rows) EXPECT_EQ(FormatGeneral(row.value), row.text) << static_cast<double>(row.value);
}

// Eighths (coordinates between grid points) are written from their exact
// digits; where those are more than the significant digits, they round as
// any other value does.
TEST(NumberFormat, EighthsAreWrittenExactlyUpToTheSignificantDigits) {
  // With 15 digits, 99999999999999.875 has 14 integer digits and one decimal left, so .875 becomes
  // .9. 999999999999999.5 rounds up to 1E15 and so changes to E form. Ties here go to the even
  // digit: 0.125 gives 0.12, 2.5 gives 2, and -1234.875 gives -1234.88.
  const struct { long double value; int digits; const char* text; } rows[] = {
      {129.5L, 15, "129.5"},     {-7.125L, 15, "-7.125"}, {0.375L, 15, "0.375"},
      {0.0625L, 15, "0.0625"},   {0.125L, 3, "0.125"},    {0.125L, 2, "0.12"},
      {-1234.875L, 7, "-1234.875"}, {-1234.875L, 6, "-1234.88"}, {2.5L, 1, "2"},
      {99999999999999.875L, 15, "99999999999999.9"}, {999999999999999.5L, 15, "1E15"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatGeneral(row.value, row.digits), row.text) << static_cast<double>(row.value) << " " << row.digits;
  }
}

TEST(NumberFormat, FewerDigitsOnRequest) {
  // 3.14159 cut to three significant digits keeps two decimals.
  EXPECT_EQ(FormatGeneral(3.14159L, 3), "3.14");
  // Four integer digits exceed three significant digits, so 1234.5 is written as 1.23E3.
  EXPECT_EQ(FormatGeneral(1234.5L, 3), "1.23E3");
  EXPECT_EQ(FormatGeneral(2.5L, 2), "2.5");
}

// 1234.567 is first cut to five significant digits (1234.6) and then padded to two decimals. Ties
// here go away from zero (0.125 gives 0.13), unlike FormatGeneral's ties. 9.996 carries to 10.00.
// 123456.7 has six integer digits against a precision of five, so it falls back to E form.
TEST(NumberFormat, FixedFormatTable) {
  const struct { long double value; int decimals, precision; const char* text; } rows[] = {
      {0, 2, 5, "0.00"}, {1.23456L, 2, 5, "1.23"}, {1234.567L, 2, 5, "1234.60"},  // 5 significant first
      {99999.4L, 2, 5, "99999.00"}, {0.125L, 2, 18, "0.13"},                    // halves away from zero
      {2.675, 2, 18, "2.67"},            // the double just below 2.675
      {-0.001L, 2, 7, "0.00"},           // no negative zero
      {-1.5L, 2, 7, "-1.50"}, {0.005L, 2, 7, "0.01"}, {9.996L, 2, 7, "10.00"},
      {123456.7L, 2, 5, "1.2346E5"},     // more integer digits than the precision
      {1E-9L, 3, 18, "0.000"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormatFixed(row.value, row.decimals, row.precision), row.text) << static_cast<double>(row.value);
  }
}

TEST(NumberFormat, FixedFieldsAndTheTimeLabel) {
  // The field is padded on the left with spaces up to width 7.
  EXPECT_EQ(FormatFixedField(4, 7, 3), "  4.000");
  EXPECT_EQ(FormatFixedField(-12.5L, 7, 3), "-12.500");
  EXPECT_EQ(FormatFixedField(9999, 7, 3), "9999.000");  // wider than the field: not cut
  // The integer part is padded with zeros to two digits after any sign. A wider integer part, as
  // in 123.46, simply grows.
  EXPECT_EQ(FormatTwoDigitsTwoDecimals(0), "00.00");
  EXPECT_EQ(FormatTwoDigitsTwoDecimals(5.5L), "05.50");
  EXPECT_EQ(FormatTwoDigitsTwoDecimals(123.456L), "123.46");
  EXPECT_EQ(FormatTwoDigitsTwoDecimals(-5.5L), "-05.50");
}

}  // namespace
}  // namespace tessaly::text
