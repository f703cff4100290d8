#include "formula/CompiledFormula.h"

#include <algorithm>
#include <cmath>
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
    instruction.kind = Kind::Constant;
    instruction.value = value;
    Push(instruction, +1);
  }

  void Variable(std::string_view name, int position) {
    Instruction instruction;
    instruction.kind = Kind::Variable;
    instruction.slot = SlotOf(name);
    instruction.isReference = name == "REFV";
    instruction.position = position;
    Push(instruction, +1);
  }

  void Binary(BinaryOp op) {
    if (TakeLoneOperand(Kind::Binary)) {
      program_.code_.back().binary = op;
      --depth_;
      return;
    }
    Instruction instruction;
    instruction.kind = Kind::Binary;
    instruction.binary = op;
    Push(instruction, -1);
  }

  void Call(Function function) {
    if (TakeLoneOperand(Kind::Call)) {
      program_.code_.back().function = function;
      return;
    }
    Instruction instruction;
    instruction.kind = Kind::Call;
    instruction.function = function;
    Push(instruction, 0);
  }

  void MinMax(Function function, int count) {
    Instruction instruction;
    instruction.kind = Kind::MinMax;
    instruction.function = function;
    instruction.slot = count;
    Push(instruction, 1 - count);
  }

 private:
  using Instruction = CompiledFormula::Instruction;
  using Kind = Instruction::Kind;
  using Operand = CompiledFormula::Operand;

  // When the (right) operand of an operation was a lone constant or name, the
  // operation takes it directly: the push of that operand becomes the
  // operation, which then reads the constant or asks for the name itself.
  bool TakeLoneOperand(Kind operation) {
    if (!lastIsLoneOperand_) return false;
    Instruction& operand = program_.code_.back();
    operand.right = operand.kind == Kind::Constant ? Operand::Constant : Operand::Variable;
    operand.kind = operation;
    lastIsLoneOperand_ = false;
    return true;
  }

  void Push(const Instruction& instruction, int stackEffect) {
    lastIsLoneOperand_ = instruction.kind == Kind::Constant || instruction.kind == Kind::Variable;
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
  // Whether the last instruction pushed a constant or a name on its own. An
  // operand whose last instruction is such a push is that push alone, since
  // anything composite ends with the operation that combines it.
  bool lastIsLoneOperand_ = false;
};

namespace {

using Instruction = CompiledFormula::Instruction;
using Kind = Instruction::Kind;
using Operand = CompiledFormula::Operand;

constexpr int kBinaryOps = static_cast<int>(BinaryOp::Power) + 1;
constexpr int kOperands = 3;

// One number per (instruction kind, operator, operand source).
constexpr int Dispatch(BinaryOp op, Operand right) {
  return static_cast<int>(op) * kOperands + static_cast<int>(right);
}
constexpr int Dispatch(Kind kind, Operand right = Operand::Stack) {
  return kBinaryOps * kOperands + static_cast<int>(kind) * kOperands + static_cast<int>(right);
}
static_assert(Dispatch(Kind::MinMax, Operand::Variable) < 256);

std::uint8_t DispatchOf(const Instruction& instruction) {
  return static_cast<std::uint8_t>(instruction.kind == Kind::Binary
                                       ? Dispatch(instruction.binary, instruction.right)
                                       : Dispatch(instruction.kind, instruction.right));
}

}  // namespace

CompiledFormula::CompiledFormula() : faultMessage_(messages::kSyntaxError), faultPosition_(1) {}

CompiledFormula CompiledFormula::Compile(std::string_view text) {
  CompiledFormula program;
  program.text_ = std::string(text);
  program.faultMessage_.clear();
  program.faultPosition_ = 0;
  // Most texts of a net compile to a handful of instructions: room for them
  // at once, rather than growing the program one doubling at a time.
  program.code_.reserve(4);
  FormulaCompiler compiler(program);
  try {
    FormulaGrammar<FormulaCompiler> grammar(program.text_, compiler);
    grammar.Read();
  } catch (const ERxParserError& fault) {
    program.faultMessage_ = fault.what();
    program.faultPosition_ = fault.Position();
  }
  for (Instruction& instruction : program.code_) instruction.dispatch = DispatchOf(instruction);
  program.PrecomputeConstantActual();
  return program;
}

void CompiledFormula::RaiseFault() const { throw ERxParserError(faultMessage_, faultPosition_); }

// Reading a name is most of the cost of a typical formula: the reference
// value is read in place, anything else is a call to the resolver.
inline double CompiledFormula::Load(const Inputs& inputs, const Instruction& instruction) const {
  if (instruction.isReference && inputs.reference) return *inputs.reference;
  return Ask(inputs.resolver, instruction);
}

double CompiledFormula::Ask(const VariableResolver* resolver, const Instruction& instruction) const {
  if (resolver == nullptr) throw ERxParserError(messages::kUnknownVariable, instruction.position);
  double value = 0;
  bool found;
  {
    ResolverCallScope scope;
    found = resolver->Resolve(names_[instruction.slot], instruction.slot, value);
  }
  if (!found) throw ERxParserError(messages::kUnknownVariable, instruction.position);
  return value;
}

// clang-format off
#define TESSALY_BINARY_CASES(OP)                                        \
  case Dispatch(BinaryOp::OP, Operand::Stack):                          \
    top = ApplyBinary(BinaryOp::OP, *--below, top);                     \
    break;                                                              \
  case Dispatch(BinaryOp::OP, Operand::Constant):                       \
    top = ApplyBinary(BinaryOp::OP, top, instruction.value);            \
    break;                                                              \
  case Dispatch(BinaryOp::OP, Operand::Variable):                       \
    top = ApplyBinary(BinaryOp::OP, top, Load(inputs, instruction));  \
    break;


long double CompiledFormula::Run(const Inputs& inputs, long double* stack) const {
  long double top = 0;
  long double* below = stack;
  for (const Instruction& instruction : code_) {
    switch (instruction.dispatch) {
      case Dispatch(Kind::Constant):
        *below++ = top;
        top = instruction.value;
        break;
      case Dispatch(Kind::Variable):
        *below++ = top;
        top = Load(inputs, instruction);
        break;
      case Dispatch(Kind::Call, Operand::Stack):
        top = ApplyFunction(instruction.function, top);
        break;
      case Dispatch(Kind::Call, Operand::Constant):
        *below++ = top;
        top = ApplyFunction(instruction.function, instruction.value);
        break;
      case Dispatch(Kind::Call, Operand::Variable):
        *below++ = top;
        top = ApplyFunction(instruction.function, Load(inputs, instruction));
        break;
      case Dispatch(Kind::MinMax): {
        *below = top;
        below -= instruction.slot - 1;
        top = ApplyMinMax(instruction.function, below, static_cast<std::size_t>(instruction.slot));
        break;
      }
      TESSALY_BINARY_CASES(Or)
      TESSALY_BINARY_CASES(And)
      TESSALY_BINARY_CASES(Equal)
      TESSALY_BINARY_CASES(NotEqual)
      TESSALY_BINARY_CASES(Greater)
      TESSALY_BINARY_CASES(GreaterEqual)
      TESSALY_BINARY_CASES(Less)
      TESSALY_BINARY_CASES(LessEqual)
      TESSALY_BINARY_CASES(Add)
      TESSALY_BINARY_CASES(Subtract)
      TESSALY_BINARY_CASES(Multiply)
      TESSALY_BINARY_CASES(Divide)
      TESSALY_BINARY_CASES(Power)
      default:
        break;
    }
  }
  if (!faultMessage_.empty()) RaiseFault();
  return top;
}

#undef TESSALY_BINARY_CASES
// clang-format on

long double CompiledFormula::Evaluate(const Inputs& inputs) const {
  // The commonest parameter texts are a lone name ("RefV") or number.
  if (code_.size() == 1 && faultMessage_.empty()) {
    const Instruction& only = code_.front();
    if (only.kind == Instruction::Kind::Variable) return Load(inputs, only);
    if (only.kind == Instruction::Kind::Constant) return only.value;
  }
  // One slot more than the deepest stack: the first push saves the empty top.
  constexpr std::size_t kInlineStack = 32;
  if (stackSize_ < kInlineStack) {
    long double stack[kInlineStack];
    return Run(inputs, stack);
  }
  const auto stack = std::make_unique<long double[]>(stackSize_ + 1);
  return Run(inputs, stack.get());
}

void CompiledFormula::PrecomputeConstantActual() {
  if (code_.size() != 1 || code_.front().kind != Instruction::Kind::Constant || !faultMessage_.empty())
    return;
  const long double value = code_.front().value;
  if (std::isinf(static_cast<double>(value))) return;  // reading it is an overflow, every time
  constantActual_ = {ActualValue(value, fkInteger), ActualValue(value, fkReal),
                     ActualValue(value, fkBoolean)};
}

double CompiledFormula::EvaluateActual(const Inputs& inputs, TFormulaKind kind) const {
  if (!constantActual_.empty()) return constantActual_[kind];
  if (IsLoneVariable()) return ActualValueOfDouble(Load(inputs, code_.front()), kind);
  return ActualValue(Evaluate(inputs), kind);
}

}  // namespace tessaly::formula
