#include "graphics/SurfaceProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaly::graphics {
namespace {

// The radius of the sphere around a unit cube: what every turn of the cube
// stays within on the screen.
const double kCubeRadius = std::sqrt(3.0) / 2;

// An axis whose values are all equal has no length to scale: it is taken
// as one unit long, and its values land in the middle of the cube.
double Span(double low, double high) {
  const double span = high - low;
  return std::isfinite(span) && span > 1e-12 ? span : 1;
}

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

void SurfaceViewpoint::Step(ViewMotion motion) {
  switch (motion) {
    case ViewMotion::Up: rotationY += kTurnStep; break;
    case ViewMotion::Down: rotationY -= kTurnStep; break;
    case ViewMotion::Left: rotationZ -= kTurnStep; break;
    case ViewMotion::Right: rotationZ += kTurnStep; break;
    case ViewMotion::In: zoom = std::min(zoom + kZoomStep, kMaximumZoom); break;
    case ViewMotion::Out: zoom = std::max(zoom - kZoomStep, kMinimumZoom); break;
  }
}

SurfaceProjection::SurfaceProjection(const WorldBox& box, const SurfaceViewpoint& viewpoint,
                                     const RectF& target)
    : box_(box) {
  const double spanX = Span(box.xmin, box.xmax), spanY = Span(box.ymin, box.ymax),
               spanZ = Span(box.zmin, box.zmax);
  if (viewpoint.trueAspectRatio) {
    const double unit = 1 / std::max({spanX, spanY, spanZ});
    unitX_ = unitY_ = unitZ_ = unit;
  } else {
    unitX_ = 1 / spanX;
    unitY_ = 1 / spanY;
    unitZ_ = 1 / spanZ;
  }
  cosZ_ = std::cos(Radians(viewpoint.rotationZ));
  sinZ_ = std::sin(Radians(viewpoint.rotationZ));
  cosY_ = std::cos(Radians(viewpoint.rotationY));
  sinY_ = std::sin(Radians(viewpoint.rotationY));
  centre_ = {(target.left + target.right) / 2, (target.top + target.bottom) / 2};
  const double halfSide = std::max(0.0, std::min(target.right - target.left, target.bottom - target.top) / 2);
  pixels_ = viewpoint.zoom * halfSide / kCubeRadius;
}

ProjectedPoint SurfaceProjection::Project(double x, double y, double z) const {
  // Cube coordinates, centred on the box's middle.
  const double cx = (x - (box_.xmin + box_.xmax) / 2) * unitX_;
  const double cy = (y - (box_.ymin + box_.ymax) / 2) * unitY_;
  const double cz = (z - (box_.zmin + box_.zmax) / 2) * unitZ_;
  // Turned about the vertical axis...
  const double across = cx * cosZ_ - cy * sinZ_;
  const double away = cx * sinZ_ + cy * cosZ_;
  // ...and seen from above the horizon by the elevation: the screen's up
  // direction and the direction towards the viewer.
  const double up = away * sinY_ + cz * cosY_;
  const double towardsViewer = -away * cosY_ + cz * sinY_;
  return {{centre_.x + across * pixels_, centre_.y - up * pixels_}, towardsViewer};
}

}  // namespace tessaly::graphics
