#pragma once

#include <string_view>

namespace tessaly::formula {

// Answers the names in a formula that are not constants. A formula's owner
// resolves "RefV" and references such as P1_TOKENS through it.
class VariableResolver {
 public:
  virtual ~VariableResolver() = default;

  // Looks `name` up as it stands in the formula's work text (upper case) and
  // stores its value. `slot` numbers the distinct names of one compiled
  // formula (0, 1, ...) so that a resolver may remember what it found for each
  // of them; the direct evaluator passes kNoSlot. A resolver that remembers
  // must still answer false once the name no longer resolves (the object was
  // renamed or deleted). Resolving reads; a resolver that remembers keeps
  // what it found in a cache that reading may fill.
  virtual bool Resolve(std::string_view name, int slot, double& value) const = 0;

  static constexpr int kNoSlot = -1;
};

}  // namespace tessaly::formula
