#include "simulation/GraphAxes.h"

namespace tessaly::simulation {

namespace {
// The share of the height left empty below the curve and above it.
constexpr double kMargin = 0.04;
}  // namespace

AxisRange ValueAxisRange(double lowest, double highest) {
  if (!(highest > lowest)) {
    lowest -= 1;
    highest += 1;
  }
  const double pad = (highest - lowest) * kMargin / (1 - 2 * kMargin);
  return {lowest - pad, highest + pad};
}

AxisRange TimeAxisRange(double first, double last) {
  if (!(last > first)) return {first, first + 1};
  return {first, last};
}

}  // namespace tessaly::simulation
