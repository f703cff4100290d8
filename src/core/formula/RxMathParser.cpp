/*
 * Evaluates a formula in one pass. FormulaGrammar reads the text and reports the operands before
 * the operation on them to an EvaluatingSink, which at once folds each operation into a stack of
 * long double values. The text is stored before reading, so SourceText gives it even when
 * evaluation throws.
 */
#include "formula/RxMathParser.h"

#include <vector>

#include "formula/EvaluationNesting.h"
#include "formula/FormulaGrammar.h"

namespace tessaly::formula {
namespace {

// Computes each operation the moment the grammar reports it.
class EvaluatingSink {
 public:
  explicit EvaluatingSink(const VariableResolver* resolver) : resolver_(resolver) {}

  void Constant(long double value) { values_.push_back(value); }

  void Variable(std::string_view name, int position) {
    double value = 0;
    bool found = false;
    if (resolver_ != nullptr) {
      ResolverCallScope scope;
      // The resolver gets kNoSlot because nothing is kept between evaluations, so there is no slot
      // for it to remember by.
      found = resolver_->Resolve(name, VariableResolver::kNoSlot, value);
    }
    if (!found) throw ERxParserError(messages::kUnknownVariable, position);
    values_.push_back(value);
  }

  void Binary(BinaryOp op) {
    // The right operand is on top. For "8-2" the stack holds 8 and then 2, so 2 pops first and 8-2
    // is applied.
    const long double right = Pop();
    const long double left = Pop();
    values_.push_back(ApplyBinary(op, left, right));
  }

  void Call(Function function) { values_.push_back(ApplyFunction(function, Pop())); }

  void MinMax(Function function, int count) {
    // The last count values are the arguments, in order. For example, stack 7,1,5,3 with count 3
    // passes 1,5,3 and leaves 7 and the result.
    const long double result = ApplyMinMax(function, values_.data() + values_.size() - count, count);
    values_.resize(values_.size() - count);
    values_.push_back(result);
  }

  long double Result() const { return values_.back(); }

 private:
  long double Pop() {
    const long double value = values_.back();
    values_.pop_back();
    return value;
  }

  const VariableResolver* resolver_;
  std::vector<long double> values_;
};

}  // namespace

long double TRxMathParser::Evaluate(std::string_view text) {
  source_ = std::string(text);
  EvaluatingSink sink(resolver_);
  FormulaGrammar<EvaluatingSink> grammar(source_, sink);
  grammar.Read();
  return sink.Result();
}

}  // namespace tessaly::formula
