#pragma once

#include "graphics/Region.h"

namespace tessaly::model {

enum class MouseButton { Left, Right };

// The keys held while a mouse or key event happened (the token tool takes a
// token away when Ctrl is held).
struct KeyModifiers {
  bool control = false;
  bool shift = false;
};

// A mouse event on the canvas, in pixels of the view it happened in. A mouse
// move carries the left button, which no object asks about.
struct CanvasEvent {
  MouseButton button = MouseButton::Left;
  graphics::PointF pixel;
  KeyModifiers modifiers;

  double X() const { return pixel.x; }
  double Y() const { return pixel.y; }
};

// The keys the canvas acts on; every other key is Other.
enum class CanvasKey { Delete, Other };

struct CanvasKeyEvent {
  CanvasKey key = CanvasKey::Other;
  KeyModifiers modifiers;
};

}  // namespace tessaly::model
