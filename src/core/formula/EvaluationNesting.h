#pragma once

namespace tessaly::formula {

// Formulas refer to other objects' quantities, which are formulas again, so an
// evaluation re-enters the evaluator through the variable resolver. A cycle
// of references (T1_DELAY refers to T2_DELAY, which refers to T1_DELAY) would
// recurse until the stack is gone. The evaluators count the resolver calls in
// progress on this thread and refuse to start an evaluation beyond
// kMaxReferenceDepth of them with ERxParserError.
//
// The count is thread-local scratch state of the evaluations in progress, not
// program state: it is zero whenever no formula is being evaluated.
inline constexpr int kMaxReferenceDepth = 32;

// Throws when an evaluation started now would be too deeply nested.
void CheckReferenceDepth();

// Marks one resolver call in progress for its lifetime.
class ResolverCallScope {
 public:
  ResolverCallScope();
  ~ResolverCallScope();
  ResolverCallScope(const ResolverCallScope&) = delete;
  ResolverCallScope& operator=(const ResolverCallScope&) = delete;
};

}  // namespace tessaly::formula
