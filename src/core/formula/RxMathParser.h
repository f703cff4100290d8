#pragma once

#include <string>
#include <string_view>

#include "formula/VariableResolver.h"

namespace tessaly::formula {

// The reference evaluator: reads a formula text and computes its value while
// it reads, in extended precision, keeping nothing between evaluations. A
// parser without a resolver knows only the constants.
//
// CompiledFormula gives the same values and faults much faster; this class
// stays the definition it is checked against.
class TRxMathParser {
 public:
  TRxMathParser() = default;
  explicit TRxMathParser(const VariableResolver* resolver) : resolver_(resolver) {}

  void SetResolver(const VariableResolver* resolver) { resolver_ = resolver; }
  const VariableResolver* Resolver() const { return resolver_; }

  // Stores the text as the source text, then parses and evaluates it. Throws
  // ERxParserError or EArithmeticError.
  long double Evaluate(std::string_view text);

  const std::string& SourceText() const { return source_; }

 private:
  std::string source_;
  const VariableResolver* resolver_ = nullptr;
};

}  // namespace tessaly::formula
