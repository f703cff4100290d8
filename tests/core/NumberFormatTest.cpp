#include <gtest/gtest.h>

#include "text/NumberFormat.h"

namespace tessaly::text {
namespace {

TEST(NumberFormat, GeneralFormatTable) {
  const struct { long double value; const char* text; } rows[] = {
      {30, "30"}, {0.5L, "0.5"}, {1E-6L, "1E-6"}, {0, "0"}, {-0.0L, "0"}, {-2.25L, "-2.25"},
      {0.00001L, "0.00001"}, {0.000015L, "0.000015"}, {0.0000099L, "9.9E-6"},
      {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
      {123456789012345.0L, "123456789012345"}, {999999999999999.0L, "999999999999999"},
      {1E15L, "1E15"}, {1234567890123456.0L, "1.23456789012346E15"}, {9999999999999999.0L, "1E16"},
      {1.5E20L, "1.5E20"}, {-1E-10L, "-1E-10"}, {99999, "99999"}, {0.1, "0.1"}, {1E400L, "1E400"},
  };
  for (const auto& row : rows) EXPECT_EQ(FormatGeneral(row.value), row.text) << static_cast<double>(row.value);
}

TEST(NumberFormat, FewerDigitsOnRequest) {
  EXPECT_EQ(FormatGeneral(3.14159L, 3), "3.14");
  EXPECT_EQ(FormatGeneral(1234.5L, 3), "1.23E3");
  EXPECT_EQ(FormatGeneral(2.5L, 2), "2.5");
}

}  // namespace
}  // namespace tessaly::text
