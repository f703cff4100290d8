#pragma once

#include <memory>
#include <vector>

namespace tessaly::graphics {

struct PointF {
  double x = 0, y = 0;
  bool operator==(const PointF&) const = default;
};

// An axis-aligned rectangle from (left, top) inclusive to (right, bottom)
// exclusive, in pixels, as hit regions measure them.
struct RectF {
  double left = 0, top = 0, right = 0, bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  // Whether the pixel (x, y) lies inside: whether its centre does, as a
  // rectangular Region answers.
  bool Contains(double x, double y) const {
    const double px = x + 0.5, py = y + 0.5;
    return px >= left && px < right && py >= top && py < bottom;
  }
  bool Intersects(const RectF& other) const;
  bool operator==(const RectF&) const = default;
};

// A hit region in pixel space: ellipses, rectangles, rounded rectangles and
// polygons, combined by union and intersection. Regions are values; copying
// one shares its immutable shape tree.
class Region {
 public:
  Region();  // the empty region
  static Region Ellipse(double left, double top, double right, double bottom);
  static Region Rectangle(double left, double top, double right, double bottom);
  static Region RoundRect(double left, double top, double right, double bottom, double cornerWidth,
                          double cornerHeight);
  static Region Polygon(std::vector<PointF> points);
  static Region Union(const Region& a, const Region& b);
  static Region Intersection(const Region& a, const Region& b);

  bool IsEmpty() const;
  // Whether the pixel (x, y) lies inside, the way a window system tests a
  // point against a region: the left and top edges belong to a shape, the
  // right and bottom edges do not. A pixel belongs to a shape when its
  // centre (x + 0.5, y + 0.5) does, wherever the shape's edges fall.
  bool Contains(double x, double y) const;
  // The smallest rectangle holding the region; empty for the empty region.
  RectF BoundingBox() const;

 private:
  struct Shape;
  explicit Region(std::shared_ptr<const Shape> shape);
  std::shared_ptr<const Shape> shape_;
};

}  // namespace tessaly::graphics
