// Hit regions: which pixels each shape holds, how unions and intersections
// combine them, and their bounding boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "graphics/Region.h"

namespace tessaly::graphics {
namespace {

struct PixelCase {
  double x, y;
  bool inside;
};

void ExpectPixels(const Region& region, const std::vector<PixelCase>& cases) {
  for (const PixelCase& c : cases) {
    EXPECT_EQ(region.Contains(c.x, c.y), c.inside) << "pixel (" << c.x << ", " << c.y << ")";
  }
}

// Every pixel of a window around the shape is inside exactly when its centre
// satisfies the shape's own equation.
void ExpectPixelCentresFollow(const Region& region, const std::function<bool(double, double)>& shape) {
  for (int y = -3; y < 30; ++y) {
    for (int x = -3; x < 30; ++x) {
      ASSERT_EQ(region.Contains(x, y), shape(x + 0.5, y + 0.5)) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST(RegionTest, RectangleHoldsItsLeftAndTopEdgesButNotItsRightAndBottomOnes) {
  const Region rect = Region::Rectangle(0, 0, 10, 20);
  ExpectPixels(rect, {{0, 0, true}, {9, 19, true}, {10, 5, false}, {5, 20, false}, {-1, 5, false},
                      {5, -1, false}, {4.6, 7.2, true}});
  // Corners given in any order describe the same rectangle.
  const Region reversed = Region::Rectangle(10, 20, 0, 0);
  EXPECT_EQ(reversed.BoundingBox(), (RectF{0, 0, 10, 20}));
  ExpectPixels(reversed, {{0, 0, true}, {9, 19, true}, {10, 19, false}});
}

TEST(RegionTest, EllipseHoldsThePixelsWhoseCentresItCovers) {
  const Region ellipse = Region::Ellipse(0, 0, 20, 10);
  ExpectPixels(ellipse, {{10, 5, true}, {0, 0, false}, {19, 9, false}, {1, 5, true}, {19, 5, true},
                         {20, 5, false}, {10, 0, true}, {10, 10, false}});
  EXPECT_EQ(ellipse.BoundingBox(), (RectF{0, 0, 20, 10}));
  ExpectPixelCentresFollow(ellipse, [](double px, double py) {
    const double dx = (px - 10) / 10, dy = (py - 5) / 5;
    return dx * dx + dy * dy <= 1;
  });
}

TEST(RegionTest, RoundRectCutsItsCornersOnly) {
  const Region round = Region::RoundRect(0, 0, 20, 20, 10, 10);
  ExpectPixels(round, {{0, 0, false}, {19, 19, false}, {19, 0, false}, {1, 1, true}, {0, 1, false},
                       {5, 0, true}, {0, 10, true}, {10, 10, true}, {19, 10, true}, {20, 10, false}});
}

TEST(RegionTest, PolygonHoldsThePixelsWhoseCentresLieInside) {
  const Region triangle = Region::Polygon({{0, 0}, {20, 0}, {0, 20}});
  ExpectPixels(triangle, {{1, 1, true}, {9, 9, true}, {10, 10, false}, {18, 18, false}, {0, 18, true}, {0, 19, false}});
  EXPECT_EQ(triangle.BoundingBox(), (RectF{0, 0, 20, 20}));
  // Fewer than three points, or no area, hold nothing.
  EXPECT_TRUE(Region::Polygon({{0, 0}, {10, 10}}).IsEmpty());
  EXPECT_FALSE(Region::Polygon({{0, 0}, {10, 0}, {20, 0}}).Contains(5, 0));
}

// An arc's bands lie at any angle and start anywhere between two pixels: a
// pixel at the left or top of such a shape is inside when its centre is.
TEST(RegionTest, ShapesAtFractionalPositionsFollowThePixelCentres) {
  const Region band = Region::Polygon({{2.3, 1.2}, {20.7, 4.6}, {19.6, 10.5}, {1.2, 7.1}});
  ExpectPixelCentresFollow(band, [](double px, double py) {
    // The same quadrilateral as four half-planes (clockwise on screen).
    const PointF v[] = {{2.3, 1.2}, {20.7, 4.6}, {19.6, 10.5}, {1.2, 7.1}};
    for (int i = 0; i < 4; ++i) {
      const PointF a = v[i], b = v[(i + 1) % 4];
      if ((b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x) < 0) return false;
    }
    return true;
  });
  const Region ellipse = Region::Ellipse(0.4, 0.4, 10.4, 10.4);
  ExpectPixelCentresFollow(ellipse, [](double px, double py) {
    const double dx = (px - 5.4) / 5, dy = (py - 5.4) / 5;
    return dx * dx + dy * dy <= 1;
  });
  const Region rect = Region::Rectangle(2.3, 0.6, 5.4, 3.5);
  ExpectPixelCentresFollow(rect, [](double px, double py) { return px >= 2.3 && px < 5.4 && py >= 0.6 && py < 3.5; });
}

TEST(RegionTest, UnionHoldsWhatEitherHoldsAndNothingBetween) {
  const Region both = Region::Union(Region::Rectangle(0, 0, 10, 10), Region::Ellipse(20, 0, 30, 10));
  ExpectPixels(both, {{5, 5, true}, {15, 5, false}, {25, 5, true}, {20, 0, false}, {9, 9, true}});
  EXPECT_EQ(both.BoundingBox(), (RectF{0, 0, 30, 10}));
  const Region alone = Region::Rectangle(0, 0, 10, 10);
  EXPECT_EQ(Region::Union(Region(), alone).BoundingBox(), alone.BoundingBox());
  EXPECT_EQ(Region::Union(alone, Region()).BoundingBox(), alone.BoundingBox());
  EXPECT_TRUE(Region::Union(Region(), Region()).IsEmpty());
}

TEST(RegionTest, IntersectionHoldsOnlyWhatBothHold) {
  const Region overlap = Region::Intersection(Region::Rectangle(0, 0, 10, 10), Region::Rectangle(5, 5, 15, 15));
  ExpectPixels(overlap, {{7, 7, true}, {5, 5, true}, {2, 2, false}, {12, 12, false}, {10, 7, false}});
  EXPECT_EQ(overlap.BoundingBox(), (RectF{5, 5, 10, 10}));
  EXPECT_TRUE(Region::Intersection(Region::Rectangle(0, 0, 5, 5), Region::Rectangle(6, 6, 9, 9)).IsEmpty());
  EXPECT_TRUE(Region::Intersection(Region(), Region::Rectangle(0, 0, 5, 5)).IsEmpty());
  // A level fill: the lower part of a circle.
  const Region fill = Region::Intersection(Region::Ellipse(0, 0, 20, 20), Region::Rectangle(0, 12, 20, 20));
  ExpectPixels(fill, {{10, 5, false}, {10, 15, true}, {0, 19, false}, {1, 12, true}});
  // Intersections nest inside unions and the other way round.
  const Region nested = Region::Union(fill, Region::Intersection(Region::Rectangle(30, 0, 40, 10), fill));
  ExpectPixels(nested, {{10, 15, true}, {35, 5, false}});
}

// An arc with many bends unites hundreds of squares and bands; a region must
// not recurse once per shape, neither in a point test nor when it is freed.
TEST(RegionTest, LongUnionChainsAnswerAndGoWithoutDeepRecursion) {
  Region chain;
  for (int i = 0; i < 200000; ++i) chain = Region::Union(chain, Region::Rectangle(i * 2, 0, i * 2 + 1, 1));
  EXPECT_TRUE(chain.Contains(0, 0));
  EXPECT_TRUE(chain.Contains(399998, 0));
  EXPECT_FALSE(chain.Contains(399997, 0));
  EXPECT_EQ(chain.BoundingBox(), (RectF{0, 0, 399999, 1}));
}

TEST(RegionTest, EmptyRegionsHoldNothingAndBoxNothing) {
  const Region none;
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_FALSE(none.Contains(0, 0));
  EXPECT_TRUE(none.BoundingBox().IsEmpty());
  EXPECT_TRUE(Region::Rectangle(0, 0, 0, 10).IsEmpty());
  EXPECT_TRUE(Region::Ellipse(3, 3, 3, 8).IsEmpty());
}

TEST(RegionTest, RectanglesIntersectOnlyWhenTheyShareArea) {
  const RectF a{0, 0, 10, 10};
  EXPECT_TRUE(a.Intersects({9, 9, 20, 20}));
  EXPECT_FALSE(a.Intersects({10, 0, 20, 10}));  // touching edges share no pixel
  EXPECT_FALSE(a.Intersects({5, 5, 5, 5}));     // an empty band selects nothing
  EXPECT_FALSE((RectF{5, 5, 5, 5}).Intersects(a));
  EXPECT_TRUE(a.Intersects({-5, -5, 20, 20}));
}

}  // namespace
}  // namespace tessaly::graphics
