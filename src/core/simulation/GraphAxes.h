#pragma once

namespace tessaly::simulation {

// The span an axis shows.
struct AxisRange {
  double min = 0, max = 1;
};

// The value axis of a graph tab: the curve from `lowest` to `highest` fills
// 4 % to 96 % of the height, so that it never runs along the frame. A flat
// curve is shown in the middle of a span of 2 around its value.
AxisRange ValueAxisRange(double lowest, double highest);

// The time axis: from the first to the last time of the curve; a single
// time gets a span of 1 after it.
AxisRange TimeAxisRange(double first, double last);

}  // namespace tessaly::simulation
