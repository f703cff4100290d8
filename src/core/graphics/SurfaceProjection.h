#pragma once

#include "graphics/Region.h"

namespace tessaly::graphics {

// The space a surface lives in: a box of the data's units.
struct WorldBox {
  double xmin = 0, xmax = 1;
  double ymin = 0, ymax = 1;
  double zmin = 0, zmax = 1;
};

// What the viewer's buttons move.
enum class ViewMotion { Up, Down, Left, Right, In, Out };

// Where the surface is looked at from: turns about the vertical (z) axis and
// about the horizontal one (y), in degrees, and a magnification. The
// projection is parallel (a view angle of 0), so the zoom only scales.
struct SurfaceViewpoint {
  static constexpr double kTurnStep = 0.5;   // degrees per step of a held button
  static constexpr double kZoomStep = 0.03;  // magnification per step
  static constexpr double kMinimumZoom = 0.1;
  static constexpr double kMaximumZoom = 10;

  double rotationY = 45;  // elevation: 0 looks from the side, 90 from above
  double rotationZ = 45;  // azimuth
  double zoom = 1;
  // Off: every axis of the box fills the same length on the screen. On: one
  // unit is as long on every axis, so the box keeps the data's proportions.
  bool trueAspectRatio = false;

  void Step(ViewMotion motion);
};

// A world point on the screen, and how near the viewer it lies (larger is
// nearer), for drawing back to front.
struct ProjectedPoint {
  PointF screen;
  double depth = 0;
};

// Maps the world box onto the target rectangle as the viewpoint sees it: the
// box is scaled into a cube of unit size (or, with the true aspect ratio,
// into the same proportions as the data), turned, and projected parallel to
// the line of sight. The scale depends on the target only, never on the
// turn, so the picture does not breathe while it rotates.
class SurfaceProjection {
 public:
  SurfaceProjection(const WorldBox& box, const SurfaceViewpoint& viewpoint, const RectF& target);

  ProjectedPoint Project(double x, double y, double z) const;
  // The screen point of the box's centre.
  PointF Centre() const { return centre_; }

 private:
  WorldBox box_;
  double unitX_, unitY_, unitZ_;  // world units to cube units on each axis
  double cosZ_, sinZ_, cosY_, sinY_;
  PointF centre_;
  double pixels_;  // cube units to pixels
};

}  // namespace tessaly::graphics
