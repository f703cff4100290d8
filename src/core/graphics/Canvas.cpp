#include "graphics/Canvas.h"

#include <cmath>

namespace tessaly::graphics {

std::vector<RectF> RegionSpans(const Region& region) {
  std::vector<RectF> spans;
  if (region.IsEmpty()) return spans;
  const RectF box = region.BoundingBox();
  const int left = static_cast<int>(std::floor(box.left)), right = static_cast<int>(std::ceil(box.right));
  const int top = static_cast<int>(std::floor(box.top)), bottom = static_cast<int>(std::ceil(box.bottom));
  for (int y = top; y < bottom; ++y) {
    int start = -1;
    for (int x = left; x <= right; ++x) {
      const bool inside = x < right && region.Contains(x, y);  // tests the pixel by its centre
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

}  // namespace tessaly::graphics
