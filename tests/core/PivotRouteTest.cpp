// Clipping an arc end to the convex region of a place or transition: the
// shortcut that proves where the border search would end must put the end
// exactly where the search puts it, whatever it is given as a guess.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/Region.h"
#include "model/CanvasView.h"
#include "model/KelDesigner.h"
#include "model/PivotRoute.h"
#include "model/Places.h"
#include "support/RecordingHost.h"

namespace tessaly::model {
namespace {

using graphics::PointF;
using graphics::Region;

// A box of the given size around the centre, turned by `degrees`.
Region TurnedBox(PointF centre, double width, double height, double degrees) {
  const double radians = degrees * std::numbers::pi / 180, c = std::cos(radians), s = std::sin(radians);
  std::vector<PointF> corners;
  for (const auto& [dx, dy] : {PointF{-width / 2, -height / 2}, PointF{width / 2, -height / 2},
                               PointF{width / 2, height / 2}, PointF{-width / 2, height / 2}}) {
    corners.push_back({centre.x + dx * c - dy * s, centre.y + dx * s + dy * c});
  }
  return Region::Polygon(std::move(corners));
}

struct Shape {
  const char* name;
  Region region;
  PointF centre;  // where an end starts, in pixels
};

std::vector<Shape> Shapes() {
  return {
      {"place", Region::Ellipse(60, 60, 90, 90), {75, 75}},
      {"big place", Region::Ellipse(103, 47, 148, 92), {125.5, 69.5}},
      {"flat place", Region::Ellipse(-40, 20, 10, 35), {-15, 27.5}},
      {"transition", TurnedBox({75, 75}, 30, 10, 0), {75, 75}},
      {"standing transition", TurnedBox({200.5, 33}, 10, 30, 0), {200.5, 33}},
      {"turned transition", TurnedBox({75, 75}, 30, 10, 30), {75, 75}},
  };
}

TEST(PivotRouteTest, ClippingToAConvexRegionEndsWhereTheSearchEnds) {
  tessaly::RecordingHost host;
  TKelDesigner document(host);
  TclsNodeDiscrete owner(document);
  for (const double scale : {1.0, 1.5}) {
    CanvasView view;
    view.SetScale(scale);
    for (const Shape& shape : Shapes()) {
      // Corners all around the shape, inside it, near and far, on whole pixels
      // and off.
      for (int step = 0; step < 360; step += 3) {
        for (const double distance : {4.0, 19.0, 40.25, 83.0, 310.5}) {
          const double radians = step * std::numbers::pi / 180;
          const PointF corner{shape.centre.x + distance * std::cos(radians),
                              shape.centre.y + distance * std::sin(radians)};
          const auto model = [&](PointF pixel) { return PointF{view.ToModelX(pixel.x), view.ToModelY(pixel.y)}; };
          const TPivotPoint far(owner, model(corner).x, model(corner).y, true);
          TPivotPoint searched(owner, model(shape.centre).x, model(shape.centre).y, true);
          ClipRouteEnd(view, &shape.region, searched, far);
          const PointF found{view.ToPixelX(searched.X), view.ToPixelY(searched.Y)};
          // The right pixel, a neighbour of it, a pixel far off, the centre.
          for (const PointF before : {found, PointF{found.x + 1, found.y}, PointF{found.x - 0.5, found.y + 0.5},
                                      PointF{-500, 900}, shape.centre}) {
            TPivotPoint clipped(owner, model(shape.centre).x, model(shape.centre).y, true);
            ClipRouteEndOnConvex(view, &shape.region, clipped, far, before);
            EXPECT_EQ(clipped.X, searched.X) << shape.name << " at " << step << " degrees, " << distance;
            EXPECT_EQ(clipped.Y, searched.Y) << shape.name << " at " << step << " degrees, " << distance;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tessaly::model
