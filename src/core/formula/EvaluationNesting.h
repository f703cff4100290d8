#pragma once

namespace tessaly::formula {

// Formulas refer to other objects' quantities, which are formulas again, so an
// evaluation re-enters the evaluator through the variable resolver. A cycle
// of references (T1_DELAY refers to T2_DELAY, which refers to T1_DELAY) would
// recurse until the stack is gone. The evaluators count the resolver calls in
// progress on this thread and refuse to start one more beyond
// kMaxReferenceDepth of them with ERxParserError. Counting at the resolver
// call rather than at every evaluation keeps formulas without references
// free of the bookkeeping.
//
// The count is thread-local scratch state of the evaluations in progress, not
// program state: it is zero whenever no formula is being evaluated.
inline constexpr int kMaxReferenceDepth = 32;

// Marks one resolver call in progress for its lifetime; throws when there
// are already kMaxReferenceDepth of them.
class ResolverCallScope {
 public:
  ResolverCallScope() {
    if (++resolverCallsInProgress > kMaxReferenceDepth) Refuse();
  }
  ~ResolverCallScope() { --resolverCallsInProgress; }
  ResolverCallScope(const ResolverCallScope&) = delete;
  ResolverCallScope& operator=(const ResolverCallScope&) = delete;

 private:
  [[noreturn]] static void Refuse();
  static thread_local int resolverCallsInProgress;
};

}  // namespace tessaly::formula
