// Texts and reference chains deep enough to exhaust the stack are refused
// with a message instead of crashing.
#include <gtest/gtest.h>

#include <string>

#include "formula/EvaluationNesting.h"
#include "formula/FormulaGrammar.h"
#include "support/FormulaHarness.h"

namespace tessaly::formula::testing {
namespace {

// Puts depth opening brackets before the core and depth closing ones after it, so Nested(2) is
// "((1))". With the default core the text is a valid number at any depth.
std::string Nested(int depth, const std::string& core = "1") {
  return std::string(static_cast<std::size_t>(depth), '(') + core + std::string(static_cast<std::size_t>(depth), ')');
}

TEST(FormulaNesting, TextsUpToTheLimitEvaluate) {
  // The outermost expression is one level, each "(" another.
  EXPECT_TRUE(EvaluateDirect(Nested(kMaxNesting - 1), nullptr).ok);
  // Both evaluators must accept the same deepest text, so their limits agree at the boundary.
  EXPECT_TRUE(EvaluateCompiled(Nested(kMaxNesting - 1), nullptr).ok);
  // With the call's own bracket the text again has kMaxNesting - 1 opening brackets, so a function
  // bracket must count no more than a plain one.
  EXPECT_TRUE(EvaluateDirect("SQRT(" + Nested(kMaxNesting - 2) + ")", nullptr).ok);
}

TEST(FormulaNesting, DeeperTextsAreRefusedWhereTheyGetTooDeep) {
  // The texts are one level past the limit, far past it, and deep brackets after a valid prefix
  // that wrap a function call. Each must end in the same refusal rather than a crash.
  for (const std::string& text : {Nested(kMaxNesting), Nested(100000), "1+" + Nested(100000, "SIN(1)")}) {
    const Outcome direct = EvaluateDirect(text, nullptr);
    ASSERT_FALSE(direct.ok);
    EXPECT_EQ(direct.message, "Expression nested too deeply");
    // The compiled form must give an Outcome equal to the direct one as a whole, not just the same
    // message.
    EXPECT_EQ(EvaluateCompiled(text, nullptr), direct);
  }
}

TEST(FormulaNesting, AFaultBeforeTheDeepPartWins) {
  // An empty TableResolver does not know "Q". That fault comes before the deep brackets, so it is
  // the one reported.
  const std::string text = "Q+" + Nested(100000);
  TableResolver resolver;
  EXPECT_EQ(EvaluateDirect(text, &resolver).message, "Unknown Variable");
  EXPECT_EQ(EvaluateCompiled(text, &resolver).message, "Unknown Variable");
}

TEST(FormulaNesting, LongFlatTextsAreNotNesting) {
  std::string text = "1";
  // This is 100000 additions all at one level: 1 plus 100000 ones gives 100001, and length alone
  // must not trigger the refusal.
  for (int i = 0; i < 100000; ++i) text += "+1";
  EXPECT_EQ(EvaluateDirect(text, nullptr).value, 100001);
  EXPECT_EQ(EvaluateCompiled(text, nullptr).value, 100001);
}

// Each name is another formula: "A" evaluates the text stored for A, as an
// object's quantity evaluates the object's own formula.
class FormulaNetwork : public VariableResolver {
 public:
  // Chooses which evaluator each referenced text goes through, so both evaluators meet the same
  // reference chains.
  bool compiled = false;
  // std::less<> lets find take the string_view name directly, without building a std::string.
  std::map<std::string, std::string, std::less<>> texts;

  // Evaluates the stored text through this same resolver, so each reference recurses one level
  // deeper. SELF -> SELF recurses until a guard in the evaluators stops it. An unknown name
  // returns false, and the int argument is ignored.
  bool Resolve(std::string_view name, int, double& value) const override {
    const auto found = texts.find(name);
    if (found == texts.end()) return false;
    if (compiled) {
      value = static_cast<double>(CompiledFormula::Compile(found->second).Evaluate(this));
    } else {
      TRxMathParser parser(this);
      value = static_cast<double>(parser.Evaluate(found->second));
    }
    return true;
  }
};

TEST(FormulaNesting, CyclicReferencesEndWithAMessage) {
  for (const bool compiled : {false, true}) {
    FormulaNetwork network;
    network.compiled = compiled;
    // T1_DELAY and T2_DELAY refer to each other, and SELF refers to itself, so both texts below
    // start a cycle.
    network.texts = {{"T1_DELAY", "T2_DELAY+1"}, {"T2_DELAY", "(T1_DELAY)*2"}, {"SELF", "SELF"}};
    for (const char* text : {"T1_DELAY", "SELF+1"}) {
      const Outcome outcome = compiled ? EvaluateCompiled(text, &network) : EvaluateDirect(text, &network);
      ASSERT_FALSE(outcome.ok);
      EXPECT_EQ(outcome.message, "Circular or too deeply nested formula references");
    }
    // The guard is released on the way out: a sound chain evaluates afterwards.
    network.texts = {{"A", "B+1"}, {"B", "C+1"}, {"C", "1"}};
    // Traced: C = 1, B = 2, A = 3, so A*2 gives 6.
    const Outcome chain = compiled ? EvaluateCompiled("A*2", &network) : EvaluateDirect("A*2", &network);
    EXPECT_TRUE(chain.ok);
    EXPECT_EQ(chain.value, 6);
  }
}

TEST(FormulaNesting, ChainsShorterThanTheLimitAreFine) {
  FormulaNetwork network;
  network.compiled = true;
  // Each V(i) adds one to V(i+1) for i up to kMaxReferenceDepth - 2. V(kMaxReferenceDepth - 1) is
  // 0, so V0 evaluates to kMaxReferenceDepth - 1.
  for (int i = 0; i < kMaxReferenceDepth - 1; ++i) {
    network.texts["V" + std::to_string(i)] = "V" + std::to_string(i + 1) + "+1";
  }
  network.texts["V" + std::to_string(kMaxReferenceDepth - 1)] = "0";
  EXPECT_EQ(EvaluateCompiled("V0", &network).value, kMaxReferenceDepth - 1);
  // Adding one more link to the chain takes it past kMaxReferenceDepth, and the same evaluation is
  // now refused.
  network.texts["V" + std::to_string(kMaxReferenceDepth - 1)] = "V" + std::to_string(kMaxReferenceDepth) + "+1";
  network.texts["V" + std::to_string(kMaxReferenceDepth)] = "0";
  EXPECT_FALSE(EvaluateCompiled("V0", &network).ok);
}

}  // namespace
}  // namespace tessaly::formula::testing
