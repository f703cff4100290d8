#pragma once

#include <cstdint>
#include <optional>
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

  // Where a program's names get their values.
  struct Inputs {
    const VariableResolver* resolver = nullptr;
    // The owner's reference value. When given, "RefV" reads it directly; the
    // owner's resolver would answer the same, so only the cost differs.
    std::optional<double> reference;
  };

  // Runs the program. Throws ERxParserError or EArithmeticError. The resolver
  // is asked for each name in reading order, with the name's slot.
  long double Evaluate(const Inputs& inputs) const;
  long double Evaluate(const VariableResolver* resolver) const { return Evaluate(Inputs{resolver, std::nullopt}); }

  // The value a parameter of the given kind reads: ActualValue of Evaluate.
  // This is what every read of a net object's parameter costs.
  double EvaluateActual(const Inputs& inputs, TFormulaKind kind) const;
  double EvaluateActual(const VariableResolver* resolver, TFormulaKind kind) const {
    return EvaluateActual(Inputs{resolver, std::nullopt}, kind);
  }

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
    bool isReference = false;           // the name is "REFV"
  };

 private:
  friend class FormulaCompiler;

  long double Run(const Inputs& inputs, long double* stack) const;
  double Load(const Inputs& inputs, const Instruction& instruction) const;
  double Ask(const VariableResolver* resolver, const Instruction& instruction) const;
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
