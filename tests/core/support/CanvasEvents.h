#pragma once

// Mouse events as the canvas forwards them, for tests that click by hand.

#include "model/CanvasEvent.h"

namespace tessaly::model::testing {

inline CanvasEvent LeftAt(double x, double y, KeyModifiers modifiers = {}) {
  return {MouseButton::Left, {x, y}, modifiers};
}

inline CanvasEvent RightAt(double x, double y) { return {MouseButton::Right, {x, y}, {}}; }

}  // namespace tessaly::model::testing
