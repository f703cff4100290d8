#include "formula/EvaluationNesting.h"

#include "formula/ParserError.h"

namespace tessaly::formula {
namespace {
thread_local int resolverCallsInProgress = 0;
}  // namespace

void CheckReferenceDepth() {
  if (resolverCallsInProgress >= kMaxReferenceDepth) throw ERxParserError(messages::kReferencesTooDeep);
}

ResolverCallScope::ResolverCallScope() { ++resolverCallsInProgress; }
ResolverCallScope::~ResolverCallScope() { --resolverCallsInProgress; }

}  // namespace tessaly::formula
