// The grammar: precedence, comparison operators, literals, names, functions
// and the quirks that stored nets rely on. Every row runs through both the
// reference evaluator and the compiled form.
#include <gtest/gtest.h>

#include <cmath>

#include "support/FormulaHarness.h"

namespace tessaly::formula::testing {
namespace {

class FormulaGrammarTest : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(FormulaGrammarTest, BothEvaluatorsGiveTheTablesAnswer) { ExpectBothEvaluatorsGive(GetParam()); }

constexpr const char* kSyntax = "Syntax Error";
constexpr const char* kBrackets = "Bracketing Error";
constexpr const char* kUnknown = "Unknown Variable";

INSTANTIATE_TEST_SUITE_P(Precedence, FormulaGrammarTest, ::testing::Values(
    FormulaCase{"2*3^2", 36, nullptr},          // "^" binds like "*", left to right
    FormulaCase{"2^3^2", 64, nullptr},
    FormulaCase{"1+2*3", 7, nullptr},
    FormulaCase{"10-4-3", 3, nullptr},
    FormulaCase{"8/4/2", 1, nullptr},
    FormulaCase{"1+1=2", 1, nullptr},           // comparison below sums
    FormulaCase{"1=1&0=1", 0, nullptr},         // conjunction below comparison
    FormulaCase{"0&1|1", 1, nullptr},           // "|" lowest
    FormulaCase{"1<2<3", 1, nullptr},           // (1<2)<3
    FormulaCase{" ( a + b ) * a ", 10, nullptr} // blanks dropped, case ignored
));

INSTANTIATE_TEST_SUITE_P(Comparisons, FormulaGrammarTest, ::testing::Values(
    FormulaCase{"2=2", 1, nullptr}, FormulaCase{"2<>2", 0, nullptr}, FormulaCase{"2><3", 1, nullptr},
    FormulaCase{"2!=3", 1, nullptr}, FormulaCase{"3>2", 1, nullptr}, FormulaCase{"2>=2", 1, nullptr},
    FormulaCase{"1!<2", 0, nullptr}, FormulaCase{"1<2", 1, nullptr}, FormulaCase{"2<=2", 1, nullptr},
    FormulaCase{"3!>2", 0, nullptr},
    FormulaCase{"A<(B+1)", 1, nullptr},         // plain "<" takes one factor ...
    FormulaCase{"A<B+1", 0, kSyntax},           // ... so "+1" is left over
    FormulaCase{"A<=B+1", 1, nullptr},
    FormulaCase{"A>B+1", 0, nullptr},
    FormulaCase{"1!2", 0, kSyntax},             // a lone "!" is passed over, then "2" cannot follow
    FormulaCase{"1!", 1, nullptr},
    FormulaCase{"1==1", 0, kSyntax}             // the second "=" cannot start a factor
));

INSTANTIATE_TEST_SUITE_P(Literals, FormulaGrammarTest, ::testing::Values(
    FormulaCase{"1.E2", 100, nullptr}, FormulaCase{"5.", 5, nullptr}, FormulaCase{".5", 0.5, nullptr},
    FormulaCase{"2.5E-1", 0.25, nullptr}, FormulaCase{"1E+2", 100, nullptr}, FormulaCase{"+.5", 0.5, nullptr},
    FormulaCase{"$10", 16, nullptr}, FormulaCase{"$ff", 255, nullptr}, FormulaCase{"$FFFFFFFF", -1, nullptr},
    FormulaCase{"$123456789", 0, kUnknown},     // nine digits: not a number, then not a name
    FormulaCase{"$", 0, kUnknown},
    FormulaCase{"1.2.3", 0, kUnknown},          // malformed numbers fall through to names
    FormulaCase{"2E", 0, kUnknown},
    FormulaCase{"2X", 0, kUnknown},
    FormulaCase{"1E5000", 0, kUnknown},         // beyond the extended range
    FormulaCase{"2*-3", -6, nullptr},           // a sign belongs to the literal
    FormulaCase{"2--3", 5, nullptr},
    FormulaCase{"(-3)", -3, nullptr},
    FormulaCase{"-A", -2, nullptr},             // a leading sign gets a "0" in front
    FormulaCase{"(-A)", 0, kSyntax},
    FormulaCase{"2*-A", 0, kSyntax},
    FormulaCase{"2(3)", 0, kSyntax}
));

INSTANTIATE_TEST_SUITE_P(Names, FormulaGrammarTest, ::testing::Values(
    FormulaCase{"INF>1000", 1, nullptr}, FormulaCase{"INF", 999999999, nullptr},
    FormulaCase{"PI", 3.141592653589793238462643383279502884L, nullptr},
    FormulaCase{"E", 2.718281828459045235360287471352662498L, nullptr},
    FormulaCase{"true+open+opened+on", 4, nullptr}, FormulaCase{"FALSE+CLOSED+OFF", 0, nullptr},
    FormulaCase{"p1_tokens", 5, nullptr}, FormulaCase{"P1_TOKENS", 5, nullptr},
    FormulaCase{"P1TOKENS", 0, kUnknown}, FormulaCase{"RefV", 1.5, nullptr},
    FormulaCase{"T2_WEIGHT_SPEED*4", 1, nullptr}, FormulaCase{"A(B)", 0, kSyntax}
));

INSTANTIATE_TEST_SUITE_P(Functions, FormulaGrammarTest, ::testing::Values(
    FormulaCase{"MIN(3,1,2)", 1, nullptr}, FormulaCase{"MAX(3,1,2)", 3, nullptr},
    FormulaCase{"MAX(A)", 2, nullptr}, FormulaCase{"min(a,b)*max(a,b)", 6, nullptr},
    FormulaCase{"SQRT(16)+SQR(3)", 13, nullptr},  // SQRT is tried before SQR
    FormulaCase{"!(0)+!(5)", 1, nullptr}, FormulaCase{"NOT(0)", -1, nullptr},
    FormulaCase{"SIN(1,2)", 0, kBrackets}, FormulaCase{"SIN()", 0, "Function Argument Expected"},
    FormulaCase{"COSX(1)", 0, kSyntax}, FormulaCase{"_F(1)", 0, kSyntax}, FormulaCase{"MIN(,1)", 0, kSyntax}
));

INSTANTIATE_TEST_SUITE_P(Structure, FormulaGrammarTest, ::testing::Values(
    FormulaCase{"", 0, kSyntax}, FormulaCase{"   ", 0, kSyntax}, FormulaCase{"()", 0, "Empty brackets"},
    FormulaCase{"(1+2", 0, kBrackets}, FormulaCase{"1+2)", 0, kBrackets},
    FormulaCase{"1)(", 1, nullptr},             // only the counts are compared
    FormulaCase{"1,2", 1, nullptr},             // a "," may follow an expression
    FormulaCase{"((2))", 2, nullptr}, FormulaCase{"1 2", 12, nullptr}, FormulaCase{"1+", 0, kSyntax},
    FormulaCase{"1#2", 0, kUnknown}, FormulaCase{"A B", 0, kUnknown}, FormulaCase{"(1)2", 0, kSyntax}
));

TEST(FormulaGrammarFaults, SyntaxFaultsCarryTheirPlaceInTheWorkText) {
  TableResolver resolver = StandardResolver();
  const Outcome outcome = EvaluateDirect("1 + (2 * )", &resolver);
  ASSERT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.message, kSyntax);
  EXPECT_EQ(outcome.position, 6);  // "1+(2*)": the ")" where a factor should be
}

TEST(FormulaGrammarFaults, AParserWithoutResolverKnowsOnlyConstants) {
  TRxMathParser parser;
  EXPECT_EQ(parser.Evaluate("PI*0+TRUE"), 1);
  EXPECT_THROW(parser.Evaluate("RefV"), ERxParserError);
  EXPECT_EQ(parser.SourceText(), "RefV");
}

TEST(FormulaGrammarFaults, OperandsOfBothLogicalOperatorsAreAlwaysEvaluated) {
  TableResolver resolver = StandardResolver();
  EXPECT_FALSE(EvaluateDirect("1|Q", &resolver).ok);
  EXPECT_FALSE(EvaluateDirect("0&Q", &resolver).ok);
  EXPECT_EQ(resolver.asked, (std::vector<std::string>{"Q", "Q"}));
}

}  // namespace
}  // namespace tessaly::formula::testing
