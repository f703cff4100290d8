#include "formula/EvaluationNesting.h"

#include "formula/ParserError.h"

namespace tessaly::formula {

thread_local int ResolverCallScope::resolverCallsInProgress = 0;

void ResolverCallScope::Refuse() {
  --resolverCallsInProgress;  // the destructor of a scope that threw never runs
  throw ERxParserError(messages::kReferencesTooDeep);
}

}  // namespace tessaly::formula
