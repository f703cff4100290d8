/*
 * Maps function names to Function values and computes the one-argument functions and MIN/MAX in
 * extended precision. The grammar finds a name with MatchFunction, which scans kTable in order.
 * ApplyFunction runs Compute and lets ERxParserError pass unchanged, while any other
 * std::exception becomes the FlOp fault. Results that turn infinite or NaN from a finite or
 * numeric argument are also raised as FlOp, through FiniteOrFlOp or ToInt64.
 */
#include "formula/FormulaFunctions.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "formula/ExtendedArithmetic.h"
#include "formula/ParserError.h"

namespace tessaly::formula {
namespace {

// MatchFunction searches this table front to back, and "!" lets "!(x)" be read as a logical not.
constexpr FunctionEntry kTable[] = {
    {"ARCTAN", Function::ArcTan}, {"COS", Function::Cos},     {"SIN", Function::Sin},
    {"TAN", Function::Tan},       {"ABS", Function::Abs},     {"EXP", Function::Exp},
    {"LN", Function::Ln},         {"LOG", Function::Log},     {"SQRT", Function::Sqrt},
    {"SQR", Function::Sqr},       {"INT", Function::Int},     {"FRAC", Function::Frac},
    {"TRUNC", Function::Trunc},   {"ROUND", Function::Round}, {"ARCSIN", Function::ArcSin},
    {"ARCCOS", Function::ArcCos}, {"SIGN", Function::Sign},   {"NOT", Function::Not},
    {"!", Function::LogicalNot},  {"MIN", Function::Min},     {"MAX", Function::Max},
};

constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double kTwoTo63 = 9223372036854775808.0L;

[[noreturn]] void FlOp() { throw ERxParserError(messages::kFlOpError); }

// Gives an infinity from a finite x, or a NaN from a non-NaN x, as FlOp. For example, EXP(20000)
// overflows long double from a finite argument.
long double FiniteOrFlOp(long double result, long double x) {
  if (!std::isfinite(result) && std::isfinite(x)) FlOp();
  if (std::isnan(result) && !std::isnan(x)) FlOp();
  return result;
}

// INT, TRUNC, ROUND and NOT go through a 64-bit integer; a value outside
// its range (or NaN) is an invalid conversion.
std::int64_t ToInt64(long double integral) {
  // NaN fails both comparisons in FitsInt64, so it is rejected here as well.
  if (!FitsInt64(integral)) FlOp();
  return static_cast<std::int64_t>(integral);
}

// Beyond 2^63 the arithmetic unit cannot reduce the angle and the program
// has always answered 0 there.
long double Cosine(long double x) { return std::fabs(x) >= kTwoTo63 ? 0.0L : std::cos(x); }
long double Sine(long double x) { return std::fabs(x) >= kTwoTo63 ? 0.0L : std::sin(x); }

// arctan(x / sqrt(1 - x^2)); the ends of the domain are answered directly
// because the quotient would divide by zero there.
long double ArcSine(long double x) {
  if (x == 1) return kPi / 2;
  if (x == -1) return -kPi / 2;
  // For |x| > 1 the rest is negative: ARCSIN(2) gives square 4 and rest -3, which is FlOp.
  const long double square = Checked(x * x, x, x);
  const long double rest = 1.0L - square;
  if (rest < 0) FlOp();
  return std::atan(Checked(x / std::sqrt(rest), x, rest));
}

long double ArcCosine(long double x) {
  if (x == 1) return 0.0L;
  if (x == -1) return kPi;
  // Only the interior of the domain reaches ArcSine, because the ends are answered above.
  return kPi / 2 - ArcSine(x);
}

long double Compute(Function function, long double x) {
  switch (function) {
    case Function::ArcTan: return std::atan(x);
    case Function::Cos: return Cosine(x);
    case Function::Sin: return Sine(x);
    case Function::Tan: {
      const long double cosine = Cosine(x);
      if (cosine == 0) throw ERxParserError(messages::kDivisionByZero);
      return FiniteOrFlOp(Sine(x) / cosine, x);
    }
    case Function::Abs: return std::fabs(x);
    case Function::Exp: return FiniteOrFlOp(std::exp(x), x);
    case Function::Ln:
      if (x <= 0) throw ERxParserError(messages::kLogarithmError);
      return std::log(x);
    case Function::Log:
      if (x <= 0) throw ERxParserError(messages::kLogarithmError);
      // The common logarithm is worked out as ln x / ln 10.
      return std::log(x) / std::log(10.0L);
    case Function::Sqrt:
      if (x < 0) throw ERxParserError(messages::kSquareRootError);
      return std::sqrt(x);
    case Function::Sqr: return FiniteOrFlOp(x * x, x);
    case Function::Int:
    // INT and ROUND both round halves to even: INT(2.5) is 2 and INT(-1.7) is -2.
    case Function::Round: return static_cast<long double>(ToInt64(RoundHalfEven(x)));
    case Function::Frac: return FiniteOrFlOp(x - std::trunc(x), x);
    case Function::Trunc: return static_cast<long double>(ToInt64(std::trunc(x)));
    // Zero and NaN come back as x itself, so -0 keeps its sign.
    case Function::Sign: return x > 0 ? 1.0L : (x < 0 ? -1.0L : x);
    // Bitwise complement of the truncated integer: NOT(5.9) truncates to 5 and gives -6.
    case Function::Not: return static_cast<long double>(~ToInt64(std::trunc(x)));
    case Function::LogicalNot: return x == 0 ? 1.0L : 0.0L;
    case Function::ArcSin: return ArcSine(x);
    case Function::ArcCos: return ArcCosine(x);
    case Function::Min:
    // A direct call with one argument takes the MIN/MAX path with a count of 1.
    case Function::Max: return ApplyMinMax(function, &x, 1);
  }
  return x;
}

}  // namespace

const FunctionEntry* FunctionTable(std::size_t& count) {
  count = std::size(kTable);
  return kTable;
}

const FunctionEntry* MatchFunction(std::string_view text) {
  for (const FunctionEntry& entry : kTable) {
    // The name must be followed directly by "(", so the entry SQR does not match "SQRT(" because
    // "T" stands where "(" would.
    if (text.size() > entry.name.size() && text.substr(0, entry.name.size()) == entry.name &&
        text[entry.name.size()] == '(') {
      return &entry;
    }
  }
  return nullptr;
}

long double ApplyFunction(Function function, long double x) {
  try {
    return Compute(function, x);
  } catch (const ERxParserError&) {
    throw;
  } catch (const std::exception&) {
    FlOp();
  }
}

long double ApplyMinMax(Function function, const long double* arguments, std::size_t count) {
  // The result is kept in double, so MIN/MAX narrows every argument. The first argument is always
  // taken: MAX(1,3,2) takes 1, then 3, and keeps 3.
  double result = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double argument = static_cast<double>(arguments[i]);
    // A finite argument whose narrowing to double gives an infinity is a FlOp fault.
    if (std::isinf(argument) && std::isfinite(arguments[i])) FlOp();
    const bool better = function == Function::Max ? argument > result : argument < result;
    if (i == 0 || better) result = argument;
  }
  return result;
}

}  // namespace tessaly::formula
