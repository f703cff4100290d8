/*
 * Tests the small pictures drawn for each object class by PaintClassGlyph. For each class, the
 * recorded calls are reduced to their kind, pen and brush colour, and these are matched against
 * the pens and colours of that kind of object. Every registered class must draw something other
 * than the single rectangle given for an unknown name, and must stay inside a square of
 * kGlyphSize. The continuous place's level is checked as a chord of its inner circle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "model/ClassRegistry.h"
#include "model/NetColours.h"
#include "model/PaletteGlyphs.h"
#include "support/RecordingCanvas.h"

namespace tessaly::model {
namespace {

using graphics::testing::Drawn;
using graphics::testing::RecordingCanvas;

std::vector<Drawn> Glyph(const std::string& className) {
  RecordingCanvas canvas;
  PaintClassGlyph(canvas, className);
  return canvas.calls;
}

// The shapes a glyph is made of, with the pen and brush of each.
struct Shape {
  std::string what;
  graphics::Pen pen;
  graphics::Colour brush;
  bool operator==(const Shape&) const = default;
};

std::vector<Shape> Shapes(const std::vector<Drawn>& calls) {
  std::vector<Shape> shapes;
  for (const Drawn& d : calls) shapes.push_back({d.what, d.pen, d.brush.color});
  return shapes;
}

// GoogleTest finds this overload for Shape in failure messages. Colours are printed in hex and the
// width switches back to decimal.
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.what << " pen(" << s.pen.style << "," << std::hex << s.pen.color << "," << std::dec << s.pen.width
      << ") brush " << std::hex << s.brush;
}

TEST(PaletteGlyphsTest, GlyphsAreDrawnInTheColoursAndStrokesOfTheirObjects) {
  using graphics::kBlack;
  using graphics::kWhite;
  const graphics::Pen blue{graphics::psSolid, kDiscreteColour, 1};
  const graphics::Pen dottedBlue{graphics::psDot, kDiscreteColour, 1};
  const graphics::Pen continuous{graphics::psSolid, kContinuousColour, 1};
  const graphics::Pen flow{graphics::psSolid, kContinuousColour, 2};
  const graphics::Pen none{graphics::psClear, kDiscreteColour, 1};
  const graphics::Pen black2{graphics::psSolid, kBlack, 2};
  struct Row {
    const char* className;
    std::vector<Shape> shapes;
  };
  // Glyphs are listed in drawing order, so a shape drawn in the wrong order fails as well as a
  // wrong pen or brush.
  const Row rows[] = {
      {"TclsNodeDiscrete", {{"ellipse", black2, kWhite}, {"ellipse", black2, kBlack}}},
      {"TclsNodeContinuous",
       {{"ellipse", continuous, kWhite},
        {"ellipse", continuous, kWhite},
        {"polygon", continuous, kLevelFill}}},
      {"TclsTransTimed", {{"rect", none, kDiscreteColour}}},
      {"TclsLinkTest", {{"line", dottedBlue, kWhite}, {"polygon", dottedBlue, kDiscreteColour}}},
      // An inhibitor ends in a circle, a counting inhibitor in a head and a circle.
      {"TclsLinkIngibitor", {{"line", blue, kWhite}, {"ellipse", blue, kWhite}}},
      {"TclsLinkIngibitorCounter",
       {{"line", blue, kWhite}, {"polygon", blue, kDiscreteColour}, {"ellipse", blue, kWhite}}},
      {"TclsLinkContinuous", {{"line", continuous, kWhite}, {"line", continuous, kWhite}}},
      {"TclsLinkFlow", {{"line", flow, kWhite}, {"polygon", flow, kContinuousColour}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    EXPECT_EQ(Shapes(Glyph(row.className)), row.shapes);
  }
}

TEST(PaletteGlyphsTest, EveryRegisteredClassHasAGlyphOfItsOwnInsideTheSquare) {
  RegisterStandardClasses();
  // An unregistered name gives the fallback: one rectangle.
  const std::vector<Drawn> fallback = Glyph("TclsUnknown");
  ASSERT_EQ(fallback.size(), 1u);
  EXPECT_EQ(fallback[0].what, "rect");
  auto inside = [](double x, double y) { return x >= 0 && y >= 0 && x <= kGlyphSize && y <= kGlyphSize; };
  for (const ClassInfo& info : ClassRegistry::Instance().Entries()) {
    SCOPED_TRACE(info.name);
    const std::vector<Drawn> calls = Glyph(info.name);
    ASSERT_FALSE(calls.empty());
    // A glyph fails only if it is a single call with the fallback's box and pen.
    EXPECT_FALSE(calls.size() == 1 && calls[0].box == fallback[0].box && calls[0].pen == fallback[0].pen);
    for (const Drawn& d : calls) {
      for (const graphics::PointF& p : d.points) EXPECT_TRUE(inside(p.x, p.y)) << d.what;
      // Lines, polylines, polygons and text are judged by their points alone. Other shapes are
      // judged by both corners of their box.
      if (d.what != "line" && d.what != "polyline" && d.what != "polygon" && d.what != "text") {
        EXPECT_TRUE(inside(d.box.left, d.box.top) && inside(d.box.right, d.box.bottom)) << d.what;
      }
    }
  }
}

TEST(PaletteGlyphsTest, TheContinuousPlaceIsFilledBelowItsLevel) {
  // The level is a chord across the lower part of the inner circle (centre 12, 12).
  const std::vector<Drawn> calls = Glyph("TclsNodeContinuous");
  ASSERT_EQ(calls.size(), 3u);
  const std::vector<graphics::PointF>& chord = calls[2].points;
  ASSERT_GE(chord.size(), 3u);
  for (const graphics::PointF& p : chord) {
    // Every chord point lies below the centre on the circle of radius 7, since y grows downward.
    EXPECT_GT(p.y, 12);
    EXPECT_NEAR(std::hypot(p.x - 12, p.y - 12), 7, 1e-9);
  }
  // The first and last points lie at one height and run left to right, so the chord ends in a
  // level line.
  EXPECT_NEAR(chord.front().y, chord.back().y, 1e-9);  // a level line
  EXPECT_LT(chord.front().x, chord.back().x);
}

}  // namespace
}  // namespace tessaly::model
