#include "graphics/Region.h"

#include <algorithm>
#include <cmath>

namespace tessaly::graphics {

bool RectF::Intersects(const RectF& other) const {
  return !IsEmpty() && !other.IsEmpty() && left < other.right && other.left < right && top < other.bottom &&
         other.top < bottom;
}

struct Region::Shape {
  enum class Kind { Ellipse, Rectangle, RoundRect, Polygon, Union, Intersection } kind;
  RectF bounds;                   // of the primitive, or of the combination
  double cornerWidth = 0, cornerHeight = 0;
  std::vector<PointF> points;     // polygon
  std::shared_ptr<const Shape> a, b;  // combinations

  ~Shape();
};

// A region united shape by shape (an arc's squares and bands) is a chain as
// long as its shapes; letting each level free the next would recurse once
// per shape. The last owner of a child takes its children over instead, so
// every shape dies with no children left to free.
Region::Shape::~Shape() {
  std::vector<std::shared_ptr<const Shape>> orphans;
  const auto adopt = [&orphans](std::shared_ptr<const Shape>& child) {
    if (child != nullptr && child.use_count() == 1) orphans.push_back(std::move(child));
  };
  adopt(a);
  adopt(b);
  while (!orphans.empty()) {
    const std::shared_ptr<const Shape> last = std::move(orphans.back());
    orphans.pop_back();
    // Only Region creates shapes, none of them const, and nobody else holds
    // this one any more.
    Shape& owned = const_cast<Shape&>(*last);
    adopt(owned.a);
    adopt(owned.b);
  }
}

namespace {

// Every shape holds a pixel exactly when it holds the pixel's centre, as
// rasterised regions do. Testing the box by the pixel's corner instead would
// drop the left and top pixels of a shape that starts between two pixels
// (an arc's slanted bands), whose centres lie inside.
bool InRect(const RectF& r, double x, double y) { return r.Contains(x, y); }

bool InEllipse(const RectF& r, double x, double y) {
  if (!InRect(r, x, y)) return false;
  const double rx = (r.right - r.left) / 2, ry = (r.bottom - r.top) / 2;
  const double dx = (x + 0.5 - (r.left + rx)) / rx, dy = (y + 0.5 - (r.top + ry)) / ry;
  return dx * dx + dy * dy <= 1.0;
}

bool InRoundRect(const RectF& r, double cw, double ch, double x, double y) {
  if (!InRect(r, x, y)) return false;
  const double rx = std::min(cw, r.right - r.left) / 2, ry = std::min(ch, r.bottom - r.top) / 2;
  if (rx <= 0 || ry <= 0) return true;
  const double px = x + 0.5, py = y + 0.5;
  const double cx = px < r.left + rx ? r.left + rx : (px > r.right - rx ? r.right - rx : px);
  const double cy = py < r.top + ry ? r.top + ry : (py > r.bottom - ry ? r.bottom - ry : py);
  const double dx = (px - cx) / rx, dy = (py - cy) / ry;
  return dx * dx + dy * dy <= 1.0;
}

// Even-odd test of the pixel centre against the polygon.
bool InPolygon(const std::vector<PointF>& points, double x, double y) {
  const double px = x + 0.5, py = y + 0.5;
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const PointF& a = points[i];
    const PointF& b = points[j];
    if ((a.y > py) != (b.y > py) && px < (b.x - a.x) * (py - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

Region::Region() = default;
Region::Region(std::shared_ptr<const Shape> shape) : shape_(std::move(shape)) {}

Region Region::Ellipse(double left, double top, double right, double bottom) {
  auto shape = std::make_shared<Shape>();
  shape->kind = Shape::Kind::Ellipse;
  shape->bounds = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return shape->bounds.IsEmpty() ? Region() : Region(std::move(shape));
}

Region Region::Rectangle(double left, double top, double right, double bottom) {
  auto shape = std::make_shared<Shape>();
  shape->kind = Shape::Kind::Rectangle;
  shape->bounds = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  return shape->bounds.IsEmpty() ? Region() : Region(std::move(shape));
}

Region Region::RoundRect(double left, double top, double right, double bottom, double cornerWidth,
                         double cornerHeight) {
  auto shape = std::make_shared<Shape>();
  shape->kind = Shape::Kind::RoundRect;
  shape->bounds = {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  shape->cornerWidth = cornerWidth;
  shape->cornerHeight = cornerHeight;
  return shape->bounds.IsEmpty() ? Region() : Region(std::move(shape));
}

Region Region::Polygon(std::vector<PointF> points) {
  if (points.size() < 3) return Region();
  auto shape = std::make_shared<Shape>();
  shape->kind = Shape::Kind::Polygon;
  RectF box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const PointF& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  shape->bounds = box;
  shape->points = std::move(points);
  return box.IsEmpty() ? Region() : Region(std::move(shape));
}

Region Region::Union(const Region& a, const Region& b) {
  if (a.IsEmpty()) return b;
  if (b.IsEmpty()) return a;
  auto shape = std::make_shared<Shape>();
  shape->kind = Shape::Kind::Union;
  const RectF ra = a.shape_->bounds, rb = b.shape_->bounds;
  shape->bounds = {std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
                   std::max(ra.bottom, rb.bottom)};
  shape->a = a.shape_;
  shape->b = b.shape_;
  return Region(std::move(shape));
}

Region Region::Intersection(const Region& a, const Region& b) {
  if (a.IsEmpty() || b.IsEmpty()) return Region();
  const RectF ra = a.shape_->bounds, rb = b.shape_->bounds;
  const RectF box{std::max(ra.left, rb.left), std::max(ra.top, rb.top), std::min(ra.right, rb.right),
                  std::min(ra.bottom, rb.bottom)};
  if (box.IsEmpty()) return Region();
  auto shape = std::make_shared<Shape>();
  shape->kind = Shape::Kind::Intersection;
  shape->bounds = box;
  shape->a = a.shape_;
  shape->b = b.shape_;
  return Region(std::move(shape));
}

bool Region::IsEmpty() const { return shape_ == nullptr; }

bool Region::Contains(double x, double y) const {
  if (!shape_) return false;
  // Whether a shape other than a union holds the pixel.
  const auto holds = [x, y](const Shape& s) {
    switch (s.kind) {
      case Shape::Kind::Ellipse: return InEllipse(s.bounds, x, y);
      case Shape::Kind::Rectangle: return InRect(s.bounds, x, y);
      case Shape::Kind::RoundRect: return InRoundRect(s.bounds, s.cornerWidth, s.cornerHeight, x, y);
      case Shape::Kind::Polygon: return InRect(s.bounds, x, y) && InPolygon(s.points, x, y);
      case Shape::Kind::Intersection:
        return InRect(s.bounds, x, y) && Region(s.a).Contains(x, y) && Region(s.b).Contains(x, y);
      case Shape::Kind::Union: break;
    }
    return false;
  };
  // A single shape (a place's ellipse, asked over and over while the arcs of
  // a net are clipped to it) needs no stack.
  if (shape_->kind != Shape::Kind::Union) return holds(*shape_);
  // Iterative over the combination tree: unions of many squares and bands
  // (an arc with many bends) must not recurse deeply.
  std::vector<const Shape*> unions{shape_.get()};
  while (!unions.empty()) {
    const Shape* s = unions.back();
    unions.pop_back();
    if (!InRect(s->bounds, x, y)) continue;
    if (s->kind == Shape::Kind::Union) {
      unions.push_back(s->a.get());
      unions.push_back(s->b.get());
    } else if (holds(*s)) {
      return true;
    }
  }
  return false;
}

RectF Region::BoundingBox() const { return shape_ ? shape_->bounds : RectF{}; }

}  // namespace tessaly::graphics
