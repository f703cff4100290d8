#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formula/ExtendedArithmetic.h"
#include "formula/FormulaFunctions.h"
#include "formula/ParserError.h"
#include "formula/WorkText.h"

namespace tessaly::formula {

// The deepest nesting of parentheses and function arguments a text may have.
// Each level costs a few stack frames in the recursive reader; far beyond
// anything a modeller writes, far below what the stack can hold.
inline constexpr int kMaxNesting = 200;

// The grammar of formula texts, one recursive-descent reader shared by the
// evaluator and the compiler. It reads the work text and tells its Sink what
// it has read, in reading order: operands (Constant, Variable) and the
// operations that combine them (Binary, Call, MinMax). The evaluator's sink
// computes at once, so every fault is raised where the text reaches it; the
// compiler's sink records the same calls as a program.
//
// Syntax faults throw ERxParserError from here, after the sink has seen
// everything that came before them.
//
// Levels, lowest precedence first, each left-associative:
//   expression  := conjunction { "|" conjunction }
//   conjunction := comparison { "&" comparison }
//   comparison  := sum { operator sum }      (plain "<" takes one factor)
//   sum         := term { ("+" | "-") term }
//   term        := factor { ("*" | "/" | "^") factor }
template <class Sink>
class FormulaGrammar {
 public:
  FormulaGrammar(std::string_view source, Sink& sink) : sink_(sink), work_(MakeWorkText(source)) {}

  void Read() {
    if (!work_.bracketsBalanced) throw ERxParserError(messages::kBracketingError);
    Expression();
  }

 private:
  char Current() const { return work_.chars[pos_]; }
  char Next() const { return Current() == '\0' ? '\0' : work_.chars[pos_ + 1]; }

  [[noreturn]] void Fail(const char* message) const {
    throw ERxParserError(message, static_cast<int>(pos_) + 1);
  }

  void Expression() {
    if (++depth_ > kMaxNesting) Fail(messages::kNestedTooDeeply);
    Conjunction();
    while (Current() == '|') {
      ++pos_;
      Conjunction();
      sink_.Binary(BinaryOp::Or);
    }
    if (!IsExpressionFollower(Current())) Fail(messages::kSyntaxError);
    --depth_;
  }

  void Conjunction() {
    Comparison();
    while (Current() == '&') {
      ++pos_;
      Comparison();
      sink_.Binary(BinaryOp::And);
    }
  }

  void Comparison() {
    Sum();
    for (;;) {
      const char c = Current();
      const char n = Next();
      if (c == '=') {
        Compare(1, BinaryOp::Equal);
      } else if (c == '<') {
        if (n == '>')
          Compare(2, BinaryOp::NotEqual);
        else if (n == '=')
          Compare(2, BinaryOp::LessEqual);
        else
          LessThanFactor();
      } else if (c == '>') {
        if (n == '<')
          Compare(2, BinaryOp::NotEqual);
        else if (n == '=')
          Compare(2, BinaryOp::GreaterEqual);
        else
          Compare(1, BinaryOp::Greater);
      } else if (c == '!') {
        if (n == '=')
          Compare(2, BinaryOp::NotEqual);
        else if (n == '<')
          Compare(2, BinaryOp::GreaterEqual);
        else if (n == '>')
          Compare(2, BinaryOp::LessEqual);
        else
          ++pos_;  // a lone "!" is passed over at this level
      } else {
        return;
      }
    }
  }

  void Compare(std::size_t operatorLength, BinaryOp op) {
    pos_ += operatorLength;
    Sum();
    sink_.Binary(op);
  }

  // The plain "<" has always taken a single factor on its right: A<(B+1) is
  // a comparison, A<B+1 leaves "+1" unread and fails as a syntax error.
  void LessThanFactor() {
    ++pos_;
    Factor();
    sink_.Binary(BinaryOp::Less);
  }

  void Sum() {
    Term();
    for (;;) {
      const char c = Current();
      if (c != '+' && c != '-') return;
      ++pos_;
      Term();
      sink_.Binary(c == '+' ? BinaryOp::Add : BinaryOp::Subtract);
    }
  }

  void Term() {
    Factor();
    for (;;) {
      const char c = Current();
      if (c != '*' && c != '/' && c != '^') return;
      ++pos_;
      Factor();
      sink_.Binary(c == '*' ? BinaryOp::Multiply : c == '/' ? BinaryOp::Divide : BinaryOp::Power);
    }
  }

  void Factor() {
    if (Current() == '(') {
      ++pos_;
      if (Current() == ')') Fail(messages::kEmptyBrackets);
      Expression();
      ExpectClosingBracket();
      return;
    }
    if (const auto number = ReadNumber(work_.chars, pos_)) {
      sink_.Constant(*number);
      return;
    }
    const std::string_view name = NameTokenAt(work_.chars, pos_);
    if (!name.empty() && name.find('(') == std::string_view::npos) {
      NamedOperand(name);
      return;
    }
    FunctionCall();
  }

  void NamedOperand(std::string_view name) {
    const std::size_t start = pos_;
    pos_ += name.size();
    if (const auto constant = ConstantValue(name)) {
      sink_.Constant(*constant);
    } else {
      sink_.Variable(name, static_cast<int>(start) + 1);
    }
  }

  void FunctionCall() {
    const char c = Current();
    const bool mayStartFunction = (c >= 'A' && c <= 'Z') || c == '_' || c == '!';
    const FunctionEntry* entry =
        mayStartFunction ? MatchFunction(std::string_view(work_.chars).substr(pos_)) : nullptr;
    if (entry == nullptr) Fail(messages::kSyntaxError);
    pos_ += entry->name.size() + 1;
    if (Current() == ')') Fail(messages::kFunctionArgumentExpected);
    if (entry->function == Function::Min || entry->function == Function::Max) {
      ArgumentList(entry->function);
    } else {
      Expression();
      ExpectClosingBracket();
      sink_.Call(entry->function);
    }
  }

  void ArgumentList(Function function) {
    int count = 1;
    Expression();
    while (Current() == ',') {
      ++pos_;
      Expression();
      ++count;
    }
    if (!IsExpressionFollower(Current())) Fail(messages::kSyntaxError);
    ExpectClosingBracket();
    sink_.MinMax(function, count);
  }

  void ExpectClosingBracket() {
    if (Current() != ')') Fail(messages::kBracketingError);
    ++pos_;
  }

  Sink& sink_;
  WorkText work_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace tessaly::formula
