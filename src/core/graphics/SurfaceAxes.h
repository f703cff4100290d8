#pragma once

#include <string>
#include <vector>

#include "graphics/Canvas.h"

namespace tessaly::graphics {

// A mark on an axis: where it stands on the screen and the value it reads.
struct Tick {
  PointF at;
  std::string text;
};

// One axis of a picture: its marks, which way their values stand off it
// (a unit vector on the screen), and where its label goes.
struct AxisTexts {
  std::vector<Tick> ticks;
  PointF outward;
  PointF labelAnchor;
  PointF labelOutward;
  std::string label;
  // Whether the label lies beyond the values (along the floor's edges) or
  // just past the anchor (at the top of the vertical axis).
  bool labelBeyondValues = true;
};

// A range narrower than this is one value.
inline constexpr double kNarrowestRange = 1e-10;

// Evenly spread marks from low to high, both ends included; one mark when
// the range is a single value.
std::vector<double> TickValues(double low, double high, int count);

// A mark's value rounded to a thousandth of the range's order of magnitude:
// a middle value of 0.00007674 on an axis from -1 to 1 reads "0".
std::string TickText(double value, double low, double high);

// Paints the axes' marks, values and labels. No text covers another: the
// labels are written first, each moved on until it stands clear of those
// before it; then the values, last axis first, each left out where it would
// cover a text already written.
void PaintAxisTexts(Canvas& canvas, const std::vector<AxisTexts>& axes);

}  // namespace tessaly::graphics
