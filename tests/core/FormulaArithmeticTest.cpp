// Values of the functions and operators in extended precision, and the
// faults they raise.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formula/ExtendedArithmetic.h"
#include "support/FormulaHarness.h"

namespace tessaly::formula::testing {
namespace {

// Pi in long double precision, so the comparisons hold at extended precision.
constexpr long double kPi = 3.141592653589793238462643383279502884L;

class FormulaArithmeticTest : public ::testing::TestWithParam<FormulaCase> {};

// Each table row is checked through both evaluators by ExpectBothEvaluatorsGive.
TEST_P(FormulaArithmeticTest, BothEvaluatorsGiveTheTablesAnswer) { ExpectBothEvaluatorsGive(GetParam()); }

// Functions report their arithmetic faults as "FlOp Error"; operators keep the arithmetic layer's
// own texts.
constexpr const char* kFlOp = "FlOp Error";
constexpr const char* kOverflow = "Floating point overflow";
constexpr const char* kZeroDivide = "Floating point division by zero";
constexpr const char* kInvalid = "Invalid floating point operation";

// A row holds the text, its value, and the fault message, or nullptr when it must evaluate without
// one. SIGN gives -1+0+1 = 0, NOT(5) is the bitwise complement -6, and MIN's 0.1 is the double
// 0.1, since arguments are narrowed to double.
INSTANTIATE_TEST_SUITE_P(Functions, FormulaArithmeticTest, ::testing::Values(
    FormulaCase{"ABS(-2.5)", 2.5L, nullptr},
    FormulaCase{"ARCTAN(1)*4", kPi, nullptr},
    FormulaCase{"COS(0)+SIN(0)", 1, nullptr},
    FormulaCase{"COS(1E19)+SIN(-1E19)", 0, nullptr},     // beyond 2^63 the answer is 0 ...
    FormulaCase{"TAN(1E19)", 0, "Division by Zero"},     // ... so the tangent divides by zero
    FormulaCase{"EXP(0)", 1, nullptr},
    FormulaCase{"EXP(100000)", 0, kFlOp},
    FormulaCase{"LN(1)+LOG(100)", 2, nullptr},
    FormulaCase{"LN(0)", 0, "Logarithm Error"},
    FormulaCase{"LOG(-1)", 0, "Logarithm Error"},
    FormulaCase{"SQRT(-1)", 0, "Square root Error"},
    FormulaCase{"SQR(-3)", 9, nullptr},
    FormulaCase{"SQR(1E3000)", 0, kFlOp},
    FormulaCase{"ROUND(2.5)+ROUND(3.5)", 6, nullptr},     // halves to even: 2 + 4
    FormulaCase{"ROUND(-2.5)", -2, nullptr},
    FormulaCase{"INT(0.5)+INT(1.5)", 2, nullptr},         // INT rounds like ROUND
    FormulaCase{"ROUND(1E19)", 0, kFlOp},                 // beyond 64 bits
    FormulaCase{"TRUNC(-2.7)", -2, nullptr},
    FormulaCase{"TRUNC(1E30)", 0, kFlOp},
    FormulaCase{"FRAC(-2.75)", -0.75L, nullptr},
    FormulaCase{"FRAC(1E30)", 0, nullptr},
    FormulaCase{"SIGN(-7)+SIGN(0)+SIGN(9)", 0, nullptr},
    FormulaCase{"NOT(5)", -6, nullptr},
    FormulaCase{"NOT(-2.9)", 1, nullptr},                 // ~trunc(x) = -trunc(x) - 1
    FormulaCase{"ARCSIN(1)", kPi / 2, nullptr},
    FormulaCase{"ARCSIN(-1)", -kPi / 2, nullptr},
    FormulaCase{"ARCCOS(1)", 0, nullptr},
    FormulaCase{"ARCCOS(-1)", kPi, nullptr},
    FormulaCase{"ARCSIN(2)", 0, kFlOp},                   // the square root of -3 inside
    FormulaCase{"MAX(1E400,1)", 0, kFlOp},                // arguments are narrowed to double
    FormulaCase{"MIN(0.1,1)", static_cast<long double>(0.1), nullptr}
));

// 0^0 is 1, a zero base with a negative exponent is a division by zero, and a negative base with a
// fractional exponent is invalid. 1E401 fits the extended range, and 1E-18 survives being added to
// 1 because the 64-bit mantissa resolves about 1.1E-19.
INSTANTIATE_TEST_SUITE_P(Operators, FormulaArithmeticTest, ::testing::Values(
    FormulaCase{"10/0", 0, "Division by Zero"},
    FormulaCase{"0^0", 1, nullptr},
    FormulaCase{"0^3", 0, nullptr},
    FormulaCase{"2^-2", 0.25L, nullptr},
    FormulaCase{"(-2)^3", -8, nullptr},
    FormulaCase{"4^0.5", 2, nullptr},
    FormulaCase{"0^-1", 0, kZeroDivide},
    FormulaCase{"0^-0.5", 0, kZeroDivide},
    FormulaCase{"(-8)^(1/3)", 0, kInvalid},
    FormulaCase{"10^5000", 0, kOverflow},
    FormulaCase{"1E4000*1E4000", 0, kOverflow},
    FormulaCase{"1E4932+1E4932", 0, kOverflow},
    FormulaCase{"1E4000/1E-4000", 0, kOverflow},
    FormulaCase{"1E400*10>1E400", 1, nullptr},            // extended range, not double's
    FormulaCase{"(1+1E-18)-1>0", 1, nullptr}              // and a 64-bit mantissa
));

// 2^62-0.5 lies halfway and goes to the even 2^62, and -2^62+1.5 goes to -2^62+2. Values that are
// already whole, such as 1e30 and -1e4000, come back unchanged; negative zero keeps its sign, as
// does -0.25 rounding to zero, and NaN stays NaN.
TEST(ExtendedArithmetic, RoundHalfEvenIgnoresTheRoundingMode) {
  const struct { long double x, expected; } rows[] = {
      {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {2.4999999L, 2}, {-2.6L, -3}, {7, 7},
      {-7, -7}, {0x1p62L - 0.5L, 0x1p62L}, {-0x1p62L + 1.5L, -0x1p62L + 2}, {1e30L, 1e30L}, {-1e4000L, -1e4000L}};
  for (const auto& row : rows) EXPECT_EQ(RoundHalfEven(row.x), row.expected) << static_cast<double>(row.x);
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.0L)));
  EXPECT_TRUE(std::signbit(RoundHalfEven(-0.25L)));
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<long double>::quiet_NaN())));
}

// The double version works in double; it must round every double as the
// extended version does.
TEST(ExtendedArithmetic, RoundHalfEvenOfADoubleIsTheExtendedOnes) {
  // Includes 0.49999999999999994, which adding 0.5 and flooring would turn into 1, and
  // 4503599627370495.5, halfway between an odd and an even integer, which goes to the even
  // 4503599627370496.
  const double rows[] = {0.5,  1.5,     2.5,      -0.5,      -1.5,      -2.5,     2.4999999, -2.6,
                         12.5, 12.95,   -12.5,    0x1p52 - 0.5, -0x1p52 + 0.5, 0x1p53, 1e300, 0.49999999999999994,
                         -0.0, -0.25,   4503599627370495.5, std::numeric_limits<double>::infinity(), 0.7, -0.7, -1.3,
                         -12.95, 0.3, -0.3, 1e15 + 0.75, -1e15 - 0.25};
  for (const double x : rows) {
    const double rounded = RoundHalfEven(x);
    const auto extended = static_cast<double>(RoundHalfEven(static_cast<long double>(x)));
    EXPECT_EQ(rounded, extended) << x;
    EXPECT_EQ(std::signbit(rounded), std::signbit(extended)) << x;
  }
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::numeric_limits<double>::quiet_NaN())));
}

TEST(ExtendedArithmetic, ArithmeticFaultsAreNotParserErrors) {
  // Functions turn them into "FlOp Error"; outside functions they keep the
  // arithmetic layer's texts and their own exception class.
  EXPECT_THROW(Power(10, 5000), EArithmeticError);
  // Division by zero is the one fault raised as a parser error, matching its "Division by Zero"
  // text in the tables.
  EXPECT_THROW(Divide(1, 0), ERxParserError);
  try {
    ApplyBinary(BinaryOp::Multiply, 1E4000L, 1E4000L);
    FAIL();
  } catch (const EArithmeticError& fault) {
    EXPECT_EQ(fault.GetKind(), EArithmeticError::Kind::Overflow);
  }
}

}  // namespace
}  // namespace tessaly::formula::testing
