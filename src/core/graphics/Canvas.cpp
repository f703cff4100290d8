/*
 * Turns a region into horizontal runs of whole pixels for canvases that can only fill rectangles.
 * Spans walks each pixel row of the region's bounding box, widened outward to whole pixels, and a
 * predicate decides which pixels join runs.
 */
#include "graphics/Canvas.h"

#include <cmath>

namespace tessaly::graphics {

namespace {

// Runs of the pixels of the region's bounding box that `keep` accepts.
template <class Keep>
std::vector<RectF> Spans(const Region& region, Keep keep) {
  std::vector<RectF> spans;
  if (region.IsEmpty()) return spans;
  const RectF box = region.BoundingBox();
  const int left = static_cast<int>(std::floor(box.left)), right = static_cast<int>(std::ceil(box.right));
  const int top = static_cast<int>(std::floor(box.top)), bottom = static_cast<int>(std::ceil(box.bottom));
  for (int y = top; y < bottom; ++y) {
    int start = -1;
    // x goes one past the last column, where inside is forced false, so a run that reaches the
    // right edge is still closed. With left 2, right 5 and pixels 3 and 4 kept, the run 3..5 is
    // stored at x=5.
    for (int x = left; x <= right; ++x) {
      const bool inside = x < right && keep(x, y);
      if (inside && start < 0) start = x;
      if (!inside && start >= 0) {
        spans.push_back({static_cast<double>(start), static_cast<double>(y), static_cast<double>(x),
                         static_cast<double>(y + 1)});
        start = -1;
      }
    }
  }
  return spans;
}

}  // namespace

// Contains tests a pixel by its centre.
std::vector<RectF> RegionSpans(const Region& region) {
  return Spans(region, [&](int x, int y) { return region.Contains(x, y); });
}

std::vector<RectF> RegionFrameSpans(const Region& region, int width) {
  return Spans(region, [&](int x, int y) {
    if (!region.Contains(x, y)) return false;
    // Only the four straight directions are probed, at each distance up to width. A pixel whose
    // only outside neighbour is diagonal is not border.
    for (int d = 1; d <= width; ++d) {
      if (!region.Contains(x - d, y) || !region.Contains(x + d, y) || !region.Contains(x, y - d) ||
          !region.Contains(x, y + d)) {
        return true;
      }
    }
    return false;
  });
}

}  // namespace tessaly::graphics
