#pragma once

// Shared by the formula tests: a resolver with a few stored names, and a way
// to run a text through both evaluators and get comparable outcomes.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "formula/CompiledFormula.h"
#include "formula/ParserError.h"
#include "formula/RxMathParser.h"

namespace tessaly::formula::testing {

class TableResolver : public VariableResolver {
 public:
  TableResolver() = default;
  explicit TableResolver(std::map<std::string, double, std::less<>> values) : values_(std::move(values)) {}

  bool Resolve(std::string_view name, int, double& value) const override {
    asked.emplace_back(name);
    const auto found = values_.find(name);
    if (found == values_.end()) return false;
    value = found->second;
    return true;
  }

  void Set(const std::string& name, double value) { values_[name] = value; }
  void Remove(const std::string& name) { values_.erase(name); }

  mutable std::vector<std::string> asked;  // every name asked for, in order

 private:
  std::map<std::string, double, std::less<>> values_;
};

// The names the tables below use.
inline TableResolver StandardResolver() {
  return TableResolver({{"A", 2}, {"B", 3}, {"X", -4}, {"REFV", 1.5}, {"P1_TOKENS", 5},
                        {"T2_WEIGHT_SPEED", 0.25}, {"P2_TOKENS", 0}});
}

// What one evaluation came to: a value or a fault's message and position.
struct Outcome {
  bool ok = false;
  long double value = 0;
  std::string message;
  int position = 0;

  bool operator==(const Outcome& other) const {
    if (ok != other.ok) return false;
    if (ok) return std::memcmp(&value, &other.value, 10) == 0 || (value != value && other.value != other.value);
    return message == other.message && position == other.position;
  }
};

template <class Evaluation>
Outcome Capture(Evaluation evaluation) {
  Outcome outcome;
  try {
    outcome.value = evaluation();
    outcome.ok = true;
  } catch (const ERxParserError& fault) {
    outcome.message = fault.what();
    outcome.position = fault.Position();
  } catch (const std::exception& fault) {
    outcome.message = fault.what();
  }
  return outcome;
}

inline Outcome EvaluateDirect(std::string_view text, VariableResolver* resolver) {
  TRxMathParser parser(resolver);
  return Capture([&] { return parser.Evaluate(text); });
}

inline Outcome EvaluateCompiled(std::string_view text, VariableResolver* resolver) {
  const CompiledFormula program = CompiledFormula::Compile(text);
  return Capture([&] { return program.Evaluate(resolver); });
}

// A row of a formula table: the text and either its value or its fault.
struct FormulaCase {
  const char* text;
  long double value;
  const char* fault;  // nullptr when the text evaluates
};

inline std::ostream& operator<<(std::ostream& stream, const FormulaCase& row) {
  return stream << '"' << row.text << '"';
}

// Runs the row through the reference evaluator and the compiled form, each
// with a fresh StandardResolver, and checks both against the row.
inline void ExpectBothEvaluatorsGive(const FormulaCase& row) {
  for (const bool compiled : {false, true}) {
    TableResolver resolver = StandardResolver();
    const Outcome outcome = compiled ? EvaluateCompiled(row.text, &resolver) : EvaluateDirect(row.text, &resolver);
    SCOPED_TRACE(compiled ? "compiled form" : "reference evaluator");
    if (row.fault == nullptr) {
      ASSERT_TRUE(outcome.ok) << outcome.message;
      EXPECT_EQ(outcome.value, row.value);
    } else {
      ASSERT_FALSE(outcome.ok) << "value " << static_cast<double>(outcome.value);
      EXPECT_EQ(outcome.message, row.fault);
    }
  }
}

}  // namespace tessaly::formula::testing
