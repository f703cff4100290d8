#pragma once

namespace tessaly::model {

// A place holding this many tokens (or this much level) stands for any
// number: firings leave it alone, and the reachability graph writes it as
// the unbounded value.
inline constexpr double kUnbounded = 99999;

// The capacity of a new discrete place; this and anything above, like 0 or
// less, sets no limit.
inline constexpr int kNoCapacityLimit = 9999;

inline bool HasCapacityLimit(int capacity) { return capacity > 0 && capacity < kNoCapacityLimit; }

}  // namespace tessaly::model
