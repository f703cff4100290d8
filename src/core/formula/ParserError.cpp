/*
 * Builds the message of an EArithmeticError from its kind and keeps the kind, so a catcher can
 * tell overflow, zero division and invalid operation apart.
 */
#include "formula/ParserError.h"

namespace tessaly::formula {
namespace {

const char* TextOf(EArithmeticError::Kind kind) {
  switch (kind) {
    case EArithmeticError::Kind::Overflow: return "Floating point overflow";
    case EArithmeticError::Kind::ZeroDivide: return "Floating point division by zero";
    case EArithmeticError::Kind::InvalidOp: return "Invalid floating point operation";
  }
  // A value outside the three enumerators gets the invalid-operation text.
  return "Invalid floating point operation";
}

}  // namespace

EArithmeticError::EArithmeticError(Kind kind) : std::runtime_error(TextOf(kind)), kind_(kind) {}

}  // namespace tessaly::formula
