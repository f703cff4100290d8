#include "formula/CompiledFormula.h"

#include <algorithm>
#include <memory>

#include "formula/EvaluationNesting.h"
#include "formula/FormulaGrammar.h"

namespace tessaly::formula {

// Records what the grammar reads as instructions. An operation whose right
// operand is a constant or a name is fused with it: the program is shorter
// and the values are the same, because the operation still runs after its
// right operand is produced and before anything read later.
class FormulaCompiler {
 public:
  explicit FormulaCompiler(CompiledFormula& program) : program_(program) {}

  void Constant(long double value) {
    Instruction instruction;
    instruction.op = Op::Constant;
    instruction.value = value;
    Push(instruction, +1);
  }

  void Variable(std::string_view name, int position) {
    Instruction instruction;
    instruction.op = Op::Variable;
    instruction.slot = SlotOf(name);
    instruction.position = position;
    Push(instruction, +1);
  }

  void Binary(BinaryOp op) {
    auto& code = program_.code_;
    // The right operand is the last instruction when it was a lone operand
    // and the left operand's value is already on the stack below it.
    if (code.size() >= 2 && operandStart_ == code.size() - 1) {
      Instruction& right = code.back();
      if (right.op == Op::Constant || right.op == Op::Variable) {
        right.op = right.op == Op::Constant ? Op::BinaryConstant : Op::BinaryVariable;
        right.binary = op;
        --depth_;
        operandStart_ = kNoOperand;
        return;
      }
    }
    Instruction instruction;
    instruction.op = Op::Binary;
    instruction.binary = op;
    Push(instruction, -1);
  }

  void Call(Function function) {
    Instruction instruction;
    instruction.op = Op::Call;
    instruction.function = function;
    Push(instruction, 0);
  }

  void MinMax(Function function, int count) {
    Instruction instruction;
    instruction.op = Op::MinMax;
    instruction.function = function;
    instruction.slot = count;
    Push(instruction, 1 - count);
  }

 private:
  using Op = CompiledFormula::Op;
  using Instruction = CompiledFormula::Instruction;
  static constexpr std::size_t kNoOperand = static_cast<std::size_t>(-1);

  void Push(const Instruction& instruction, int stackEffect) {
    const bool loneOperand = instruction.op == Op::Constant || instruction.op == Op::Variable;
    operandStart_ = loneOperand ? program_.code_.size() : kNoOperand;
    program_.code_.push_back(instruction);
    depth_ += stackEffect;
    program_.stackSize_ = std::max(program_.stackSize_, static_cast<std::size_t>(std::max(depth_, 0)));
  }

  std::int32_t SlotOf(std::string_view name) {
    auto& names = program_.names_;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<std::int32_t>(found - names.begin());
    names.emplace_back(name);
    return static_cast<std::int32_t>(names.size() - 1);
  }

  CompiledFormula& program_;
  int depth_ = 0;
  std::size_t operandStart_ = kNoOperand;
};

CompiledFormula::CompiledFormula() : faultMessage_(messages::kSyntaxError), faultPosition_(1) {}

CompiledFormula CompiledFormula::Compile(std::string_view text) {
  CompiledFormula program;
  program.text_ = std::string(text);
  program.faultMessage_.clear();
  program.faultPosition_ = 0;
  FormulaCompiler compiler(program);
  try {
    FormulaGrammar<FormulaCompiler> grammar(program.text_, compiler);
    grammar.Read();
  } catch (const ERxParserError& fault) {
    program.faultMessage_ = fault.what();
    program.faultPosition_ = fault.Position();
  }
  return program;
}

void CompiledFormula::RaiseFault() const { throw ERxParserError(faultMessage_, faultPosition_); }

long double CompiledFormula::Load(VariableResolver* resolver, const Instruction& instruction) const {
  double value = 0;
  bool found = false;
  if (resolver != nullptr) {
    ResolverCallScope scope;
    found = resolver->Resolve(names_[instruction.slot], instruction.slot, value);
  }
  if (!found) throw ERxParserError(messages::kUnknownVariable, instruction.position);
  return value;
}

long double CompiledFormula::Run(VariableResolver* resolver, long double* stack) const {
  long double* top = stack - 1;
  for (const Instruction& instruction : code_) {
    switch (instruction.op) {
      case Op::Constant:
        *++top = instruction.value;
        break;
      case Op::Variable:
        *++top = Load(resolver, instruction);
        break;
      case Op::Binary:
        --top;
        *top = ApplyBinary(instruction.binary, top[0], top[1]);
        break;
      case Op::BinaryConstant:
        *top = ApplyBinary(instruction.binary, *top, instruction.value);
        break;
      case Op::BinaryVariable:
        *top = ApplyBinary(instruction.binary, *top, Load(resolver, instruction));
        break;
      case Op::Call:
        *top = ApplyFunction(instruction.function, *top);
        break;
      case Op::MinMax:
        top -= instruction.slot - 1;
        *top = ApplyMinMax(instruction.function, top, static_cast<std::size_t>(instruction.slot));
        break;
    }
  }
  if (!faultMessage_.empty()) RaiseFault();
  return *top;
}

long double CompiledFormula::Evaluate(VariableResolver* resolver) const {
  CheckReferenceDepth();
  constexpr std::size_t kInlineStack = 32;
  if (stackSize_ <= kInlineStack) {
    long double stack[kInlineStack];
    return Run(resolver, stack);
  }
  const auto stack = std::make_unique<long double[]>(stackSize_);
  return Run(resolver, stack.get());
}

}  // namespace tessaly::formula
