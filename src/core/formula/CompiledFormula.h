#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/ActualValue.h"
#include "formula/ExtendedArithmetic.h"
#include "formula/FormulaFunctions.h"
#include "formula/VariableResolver.h"

namespace tessaly::formula {

// A formula text read once and kept as a small stack program, so that the
// value can be recomputed at every read without parsing again.
//
// Evaluate gives exactly what TRxMathParser::Evaluate gives for the same text
// and resolver answers: the same extended-precision operations in the same
// order, and the same fault at the same point. A text with a syntax fault
// still compiles: its program computes everything the evaluator would have
// computed before reaching the fault (so an unknown name or a division by
// zero earlier in the text wins), then raises the fault.
class CompiledFormula {
 public:
  CompiledFormula();  // the program of an empty text (a syntax error)
  static CompiledFormula Compile(std::string_view text);

  // Runs the program. Throws ERxParserError or EArithmeticError. The resolver
  // is asked for each name in reading order, with the name's slot.
  long double Evaluate(VariableResolver* resolver) const;

  // The value a parameter of the given kind reads: ActualValue of Evaluate.
  // This is what every read of a net object's parameter costs.
  double EvaluateActual(VariableResolver* resolver, TFormulaKind kind) const;

  const std::string& Text() const { return text_; }
  // The distinct non-constant names of the text, indexed by slot.
  const std::vector<std::string>& VariableNames() const { return names_; }
  // Whether evaluation ends in a syntax fault whatever the resolver says.
  bool HasSyntaxFault() const { return !faultMessage_.empty(); }

  // How a binary operation gets its right operand.
  enum class Operand : std::uint8_t { Stack, Constant, Variable };

  struct Instruction {
    enum class Kind : std::uint8_t { Constant, Variable, Binary, Call, MinMax };
    long double value = 0;  // Constant; a Binary's constant right operand
    Kind kind = Kind::Constant;
    BinaryOp binary = BinaryOp::Add;    // Binary
    Operand right = Operand::Stack;     // Binary, Call: where the (right) operand comes from
    Function function = Function::Abs;  // Call, MinMax
    std::int32_t slot = 0;              // Variable or a Binary's variable operand; MinMax: count
    std::int32_t position = 0;          // 1-based place of a name, for its fault
    std::uint8_t dispatch = 0;          // kind, operator and operand source in one number
  };

 private:
  friend class FormulaCompiler;

  long double Run(VariableResolver* resolver, long double* stack) const;
  double Load(VariableResolver* resolver, const Instruction& instruction) const;
  // The program is a lone name (the commonest text of all, "RefV").
  bool IsLoneVariable() const {
    return code_.size() == 1 && code_.front().kind == Instruction::Kind::Variable && faultMessage_.empty();
  }
  [[noreturn]] void RaiseFault() const;
  void PrecomputeConstantActual();

  std::string text_;
  std::vector<Instruction> code_;
  std::vector<std::string> names_;
  std::size_t stackSize_ = 0;
  std::string faultMessage_;
  int faultPosition_ = 0;
  // For a lone number ("0", "1"), its actual value per kind, worked out once;
  // empty when there is none or when reading it would fault.
  std::vector<double> constantActual_;
};

}  // namespace tessaly::formula
