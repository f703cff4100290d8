// How a raw result becomes a parameter's value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "formula/ActualValue.h"
#include "formula/CompiledFormula.h"
#include "formula/ParserError.h"

namespace tessaly::formula {
namespace {

// Negative and NaN results become 0, integer kinds are cut toward zero (1.7 gives 1, 2.999 gives
// 2), and boolean kinds give 1 for any positive value and 0 for zero. A real value such as 1E300
// that fits in a double is kept as it is.
TEST(ActualValue, ClampsNegativeAndUndefinedResultsToZero) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const struct { long double raw; TFormulaKind kind; double expected; } rows[] = {
      {-5, fkReal, 0},     {-0.1L, fkInteger, 0}, {-3, fkBoolean, 0}, {nan, fkReal, 0},
      {2.75L, fkReal, 2.75}, {1.7L, fkInteger, 1}, {2.999L, fkInteger, 2}, {0.3L, fkBoolean, 1},
      {0, fkBoolean, 0},   {1E300L, fkReal, 1E300},
  };
  for (const auto& row : rows) {
    // The raw value is cast to double only so that the failure message can print it.
    EXPECT_EQ(ActualValue(row.raw, row.kind), row.expected) << static_cast<double>(row.raw) << " kind " << row.kind;
  }
}

// 1E400 is past the largest double. Real and integer kinds report it as EArithmeticError, a
// boolean still reads it as 1, and a negative value that large is clamped to 0 rather than
// reported.
TEST(ActualValue, AResultBeyondDoubleIsAnOverflow) {
  EXPECT_THROW(ActualValue(1E400L, fkReal), EArithmeticError);
  EXPECT_THROW(ActualValue(1E400L, fkInteger), EArithmeticError);
  EXPECT_EQ(ActualValue(1E400L, fkBoolean), 1);
  EXPECT_EQ(ActualValue(-1E400L, fkReal), 0);
}

TEST(ActualValue, DefaultTextGivesTheReferenceValueAfterKind) {
  // "RefV" of a priority whose reference is 1.7 reads 1; of a guard at 0, 0.
  struct Reference : VariableResolver {
    double value;
    explicit Reference(double v) : value(v) {}
    // Resolve fills `out` for any name but answers true only for "REFV". The formula is compiled
    // from "RefV", so the test also shows that names reach the resolver in upper case.
    bool Resolve(std::string_view name, int, double& out) const override {
      out = value;
      return name == "REFV";
    }
  };
  Reference priority(1.7), guard(0);
  const CompiledFormula refV = CompiledFormula::Compile("RefV");
  // Reference value 1.7 read as an integer gives 1.
  EXPECT_EQ(ActualValue(refV.Evaluate(&priority), fkInteger), 1);
  // Reference value 0 read as a boolean gives 0.
  EXPECT_EQ(ActualValue(refV.Evaluate(&guard), fkBoolean), 0);
}

}  // namespace
}  // namespace tessaly::formula
