// The compiled form against the reference evaluator: same values bit for bit,
// same faults at the same point, same questions to the resolver in the same
// order, over many generated texts, valid and invalid.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "formula/ProgramLibrary.h"
#include "support/FormulaHarness.h"

namespace tessaly::formula::testing {
namespace {

// Generates formula-like texts: mostly well formed, with a share of damage
// (dropped, doubled or foreign characters) so that every fault is reached.
class TextGenerator {
 public:
  // A fixed seed makes std::mt19937 yield the same sequence of texts on every run, so a failing
  // text comes back on the next run.
  explicit TextGenerator(unsigned seed) : random_(seed) {}

  // Builds a well-formed expression from depth 0, then damages it 0 to 3 times; damage stops once
  // the text is empty, because Damage needs a position inside the text.
  std::string Next() {
    std::string text = Expression(0);
    const int damage = Pick(4);
    for (int i = 0; i < damage && !text.empty(); ++i) Damage(text);
    return text;
  }

 private:
  // Uniform in [0, n-1]; n must be at least 1 or the distribution's bounds are reversed.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  // N is deduced from the array, so a table can grow without a separate count to keep in step.
  template <std::size_t N>
  const char* OneOf(const char* const (&choices)[N]) { return choices[Pick(static_cast<int>(N))]; }

  // One operand, then 0 to 3 operator-operand pairs, or 0 to 1 once deeper than 2, so nesting
  // thins out as depth grows.
  std::string Expression(int depth) {
    std::string text = Operand(depth);
    const int operators = Pick(depth > 2 ? 2 : 4);
    // Usual operators are mixed with spellings such as "><", "!<", "!" and ",", so that both
    // evaluators meet forms they may accept or refuse and must agree on either way.
    static const char* const kOperators[] = {"+", "-", "*", "/", "^", "=", "<>", "><", "!=", ">", ">=",
                                             "!<", "<", "<=", "!>", "&", "|", "!", ","};
    for (int i = 0; i < operators; ++i) text += std::string(OneOf(kOperators)) + Operand(depth);
    return text;
  }

  std::string Operand(int depth) {
    // Signed, dotted and exponent forms, exponents beyond the double range, and $-prefixed forms,
    // to reach the edges of number reading.
    static const char* const kNumbers[] = {"0", "1", "2", "-3", "+4", "0.5", ".25", "5.", "1.E2", "2E-3",
                                           "1E4000", "1E-4000", "$10", "$FFFFFFFF", "-1.5", "3", "2.5", "7"};
    // Mixed case, constants, "RefV" for the reference-value check, and "1.2.3", which is not a
    // plain name.
    static const char* const kNames[] = {"A", "b", "X", "RefV", "p1_tokens", "P2_TOKENS", "Q", "PI", "E",
                                         "INF", "TRUE", "off", "T2_WEIGHT_SPEED", "1.2.3"};
    // Lower-case spellings, "!" and the unknown "cosx" sit beside the real function names.
    static const char* const kFunctions[] = {"ARCTAN", "COS", "SIN", "TAN", "ABS", "EXP", "LN", "LOG", "SQRT",
                                             "SQR", "INT", "FRAC", "TRUNC", "ROUND", "ARCSIN", "ARCCOS",
                                             "SIGN", "NOT", "!", "MIN", "MAX", "min", "cosx"};
    // Past depth 4 only numbers and names are picked, and neither recurses, so generation ends.
    const int kind = depth > 4 ? Pick(2) : Pick(5);
    switch (kind) {
      case 0: return OneOf(kNumbers);
      case 1: return OneOf(kNames);
      case 2: return "(" + Expression(depth + 1) + ")";
      case 3: {
        std::string call = std::string(OneOf(kFunctions)) + "(" + Expression(depth + 1);
        // Starts from 0 to 2 possible extras and stops at the first failed coin flip, so a call
        // gets 0, 1 or 2 extra arguments, fewer being likelier.
        for (int extra = Pick(3); extra > 0 && Pick(2) == 0; --extra) call += "," + Expression(depth + 1);
        return call + ")";
      }
      // A name with a leading minus or blank, to reach unary minus and spacing.
      default: return (Pick(2) == 0 ? "-" : " ") + std::string(OneOf(kNames));
    }
  }

  // The position lies in [0, size-1], so text must not be empty; the three cases drop a character,
  // double it, or insert a foreign string before it.
  void Damage(std::string& text) {
    static const char* const kForeign[] = {"(", ")", ",", "!", "=", "<", ">", "#", "$", "_", ".", "E", " ", "\t", "\xE9"};
    const std::size_t at = static_cast<std::size_t>(Pick(static_cast<int>(text.size())));
    switch (Pick(3)) {
      case 0: text.erase(at, 1); break;
      case 1: text.insert(at, 1, text[at]); break;
      default: text.insert(at, OneOf(kForeign)); break;
    }
  }

  std::mt19937 random_;
};

// A parameter read through the compiled form gives what ActualValue makes of
// the reference evaluator's result, for every kind, overflow included.
void ExpectSameActualValues(const std::string& text, long double raw) {
  // The program is compiled once and read as each kind; Capture records either the value or the
  // fault, so an overflow in the conversion must appear on both sides alike.
  const CompiledFormula program = CompiledFormula::Compile(text);
  for (const TFormulaKind kind : {fkInteger, fkReal, fkBoolean}) {
    TableResolver resolver = StandardResolver();
    // The reference side applies ActualValue to the raw extended value that the direct evaluator
    // produced.
    const Outcome expected = Capture([&] { return static_cast<long double>(ActualValue(raw, kind)); });
    const Outcome actual = Capture([&] { return static_cast<long double>(program.EvaluateActual(&resolver, kind)); });
    ASSERT_EQ(expected, actual) << "text: " << text << " kind " << kind;
  }
}

// Given the reference value its resolver would give for "RefV", a program
// comes to the same outcome without asking for "RefV".
void ExpectSameWithReferenceGiven(const std::string& text, const Outcome& direct,
                                  std::vector<std::string> askedByDirect) {
  TableResolver resolver = StandardResolver();
  const CompiledFormula program = CompiledFormula::Compile(text);
  // 1.5 goes in with the resolver as the reference value; the outcome must still equal the direct
  // one.
  const Outcome outcome = Capture([&] { return program.Evaluate({&resolver, 1.5}); });
  ASSERT_EQ(direct, outcome) << "text: " << text;
  // askedByDirect is a copy, so std::erase removes every "REFV" question from the copy only; the
  // remaining questions must match in number and order.
  std::erase(askedByDirect, "REFV");
  ASSERT_EQ(askedByDirect, resolver.asked) << "text: " << text;
}

// Each of the 30000 texts runs through both evaluators with separate resolvers, so each side's
// question list holds only its own questions. The values and faults must match, and so must the
// order of the questions. A text that evaluates is then checked through ActualValue for each kind.
// Every text, including one that faults, is also checked with the reference value supplied,
// because a fault must come at the same point there too.
TEST(CompiledFormula, AgreesWithTheReferenceEvaluatorOnGeneratedTexts) {
  TextGenerator generator(20261212);
  int evaluated = 0;
  int faulted = 0;
  for (int i = 0; i < 30000; ++i) {
    const std::string text = generator.Next();
    TableResolver directResolver = StandardResolver();
    TableResolver compiledResolver = StandardResolver();
    const Outcome direct = EvaluateDirect(text, &directResolver);
    const Outcome compiled = EvaluateCompiled(text, &compiledResolver);
    ASSERT_EQ(direct, compiled) << "text: " << text << "\n direct: " << (direct.ok ? "value" : direct.message)
                                << "\n compiled: " << (compiled.ok ? "value" : compiled.message);
    ASSERT_EQ(directResolver.asked, compiledResolver.asked) << "text: " << text;
    (direct.ok ? evaluated : faulted)++;
    if (direct.ok) ExpectSameActualValues(text, direct.value);
    ExpectSameWithReferenceGiven(text, direct, directResolver.asked);
  }
  // The generator must reach both sides, or the comparison proves little.
  EXPECT_GT(evaluated, 3000);
  // Each side must exceed 10 % of the 30000 texts.
  EXPECT_GT(faulted, 3000);
}

// Values are read at each evaluation, not fixed at compilation: 2*2+2 gives 6, and after the
// change 5*2+5 gives 15.
TEST(CompiledFormula, ReadsTheCurrentValuesAtEveryEvaluation) {
  TableResolver resolver({{"P1_TOKENS", 2}});
  const CompiledFormula program = CompiledFormula::Compile("P1_TOKENS*2+P1_TOKENS");
  EXPECT_EQ(program.Evaluate(&resolver), 6);
  resolver.Set("P1_TOKENS", 5);
  EXPECT_EQ(program.Evaluate(&resolver), 15);
  resolver.Remove("P1_TOKENS");  // the place was renamed or deleted
  // Once the resolver no longer knows the name, evaluation raises ERxParserError instead of
  // reusing an earlier value.
  EXPECT_THROW(program.Evaluate(&resolver), ERxParserError);
}

// Names are upper-cased and numbered by first appearance, so a, B and c become A 0, B 1 and C 2.
// Calls follow evaluation order (a, B, A, then MIN's b and c), and repeats keep their first slot.
TEST(CompiledFormula, NumbersEachDistinctNameOnce) {
  struct SlotRecorder : VariableResolver {
    mutable std::vector<std::pair<std::string, int>> calls;
    bool Resolve(std::string_view name, int slot, double& value) const override {
      calls.emplace_back(std::string(name), slot);
      value = 1;
      return true;
    }
  } recorder;
  const CompiledFormula program = CompiledFormula::Compile("a+B*A-MIN(b,c)");
  EXPECT_EQ(program.VariableNames(), (std::vector<std::string>{"A", "B", "C"}));
  program.Evaluate(&recorder);
  const std::vector<std::pair<std::string, int>> expected = {{"A", 0}, {"B", 1}, {"A", 0}, {"B", 1}, {"C", 2}};
  EXPECT_EQ(recorder.calls, expected);
}

// A net asks for thousands of texts, most of them new; the library must
// find each program again, whatever it grew through in between.
TEST(ProgramLibrary, EachTextHasOneProgramThroughGrowth) {
  ProgramLibrary library;
  std::vector<const CompiledFormula*> first;
  // Addresses are taken while the library grows to 2000 entries; finding the same addresses again
  // later shows that growth never moves a stored program.
  for (int i = 0; i < 2000; ++i) first.push_back(&library.Get("p" + std::to_string(i) + "_TOKENS>0"));
  EXPECT_EQ(library.Size(), 2000u);
  for (int i = 1999; i >= 0; --i) {
    const std::string text = "p" + std::to_string(i) + "_TOKENS>0";
    const CompiledFormula& program = library.Get(text);
    EXPECT_EQ(&program, first[static_cast<std::size_t>(i)]) << text;
    EXPECT_EQ(program.Text(), text);
  }
  EXPECT_EQ(library.Size(), 2000u);
  // The empty text gets its own entry, which raises the count to 2001; its program has a syntax
  // fault.
  EXPECT_EQ(library.Get("").Text(), "");
  EXPECT_TRUE(library.Get("").HasSyntaxFault());
  EXPECT_EQ(library.Size(), 2001u);
}

// The standard resolver's values make A/P2_TOKENS divide by zero before the broken "(2*)" is
// reached, so the division fault is raised; without that prefix the syntax fault shows.
TEST(CompiledFormula, ASyntaxFaultComesAfterWhatPrecedesIt) {
  TableResolver resolver = StandardResolver();
  const CompiledFormula program = CompiledFormula::Compile("A/P2_TOKENS+(2*)");
  EXPECT_TRUE(program.HasSyntaxFault());
  EXPECT_EQ(EvaluateCompiled("A/P2_TOKENS+(2*)", &resolver).message, "Division by Zero");
  EXPECT_EQ(EvaluateCompiled("A+(2*)", &resolver).message, "Syntax Error");
  EXPECT_EQ(CompiledFormula().Text(), "");
  // A default-built program raises ERxParserError even with a null resolver.
  EXPECT_THROW(CompiledFormula().Evaluate(nullptr), ERxParserError);
}

TEST(CompiledFormula, DeepStacksLeaveTheInlineBuffer) {
  // "1+(1+(1+(...)))" keeps one value per level on the stack.
  std::string text = "0";
  // 150 wrappings of "1+(...)" around 0 give 150, with one pending value per level; the text has
  // no names, so the null resolver is never asked.
  for (int i = 0; i < 150; ++i) text = "1+(" + text + ")";
  EXPECT_EQ(EvaluateCompiled(text, nullptr), EvaluateDirect(text, nullptr));
  EXPECT_EQ(EvaluateCompiled(text, nullptr).value, 150);
}

}  // namespace
}  // namespace tessaly::formula::testing
