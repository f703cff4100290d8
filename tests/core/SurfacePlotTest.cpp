/*
 * Tests SurfacePlot, which paints a grid of z values as coloured quads over a floor, with axes,
 * labels and tick values, onto a canvas or into an EMF metafile. It also tests the helpers
 * SurfacePlot relies on: the palette, ColourIndex, RangesOf, WorldBoxAround, SurfaceViewpoint
 * steps and SurfaceProjection. Painting goes to a RecordingCanvas, and the tests filter its
 * recorded calls: solid polygons in a palette colour count as quads, clear polygons as outlines,
 * and "text" calls as labels. Grid builds a regular n x n surface over 0..n-1, while Surface
 * builds bare and ragged ones for degenerate cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/EmfCanvas.h"
#include "graphics/SurfacePlot.h"
#include "support/EmfRecords.h"
#include "support/RecordingCanvas.h"

namespace tessaly::graphics {
namespace {

using testing::Drawn;
using testing::RecordingCanvas;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Every painted point in these tests must fall inside this 400 x 300 rectangle at the origin.
const RectF kTarget{0, 0, 400, 300};

// An n x n grid over 0 .. n-1 on both axes with z from the given function.
template <class F>
SurfaceData Grid(int n, F z) {
  SurfaceData data;
  data.caption = "test";
  data.xLabel = "X";
  data.yLabel = "Y";
  data.zLabel = "Z";
  for (int i = 0; i < n; ++i) {
    data.x.push_back(i);
    data.y.push_back(i);
  }
  for (int i = 0; i < n; ++i) {
    data.z.emplace_back();
    // z[i] is the row for x[i], so z[i][j] is the value at (x[i], y[j]).
    for (int j = 0; j < n; ++j) data.z.back().push_back(z(i, j));
  }
  return data;
}

// Unlike Grid, this leaves the caption and labels empty and lets the lengths of x, y and z
// disagree.
SurfaceData Surface(std::vector<double> x, std::vector<double> y, std::vector<std::vector<double>> z) {
  SurfaceData data;
  data.x = std::move(x);
  data.y = std::move(y);
  data.z = std::move(z);
  return data;
}

bool IsPaletteColour(Colour colour) {
  for (Colour entry : SurfacePalette()) {
    if (entry == colour) return true;
  }
  return false;
}

// The quads of the surface: polygons filled in a palette colour.
std::vector<Drawn> SurfaceQuads(const RecordingCanvas& canvas) {
  std::vector<Drawn> quads;
  for (const Drawn& call : canvas.calls) {
    // Requiring a solid brush in a palette colour leaves out every other polygon, such as the
    // floor when it is filled.
    if (call.what == "polygon" && call.brush.style == bsSolid && IsPaletteColour(call.brush.color))
      quads.push_back(call);
  }
  return quads;
}

RecordingCanvas Painted(const SurfacePlot& plot) {
  RecordingCanvas canvas;
  plot.Paint(canvas, kTarget);
  return canvas;
}

TEST(SurfacePlot, AFlatSurfaceIsDrawnInTheFirstPaletteColourOnly) {
  const SurfacePlot plot(Grid(5, [](int, int) { return 7.5; }));
  const std::vector<Drawn> quads = SurfaceQuads(Painted(plot));
  // A 5 x 5 grid of points gives 4 x 4 quads.
  ASSERT_EQ(quads.size(), 16u);
  for (const Drawn& quad : quads) EXPECT_EQ(quad.brush.color, SurfacePalette()[0]);
}

TEST(SurfacePlot, QuadsTakeThePaletteFromLowToHighAndOutlinesOnlyWithoutFill) {
  // z = i over 13 rows runs from 0 to 12, so each twelfth of the range has quads and every palette
  // colour should appear.
  SurfacePlot plot(Grid(13, [](int i, int) { return i; }));
  std::vector<Colour> seen;
  for (const Drawn& quad : SurfaceQuads(Painted(plot))) {
    if (std::find(seen.begin(), seen.end(), quad.brush.color) == seen.end()) seen.push_back(quad.brush.color);
  }
  EXPECT_EQ(seen.size(), std::size_t{kPaletteSize});

  // With fill off, the same quads must come out as outlines drawn with a clear brush, and none may
  // be solid.
  plot.fill = false;
  const RecordingCanvas outline = Painted(plot);
  EXPECT_TRUE(SurfaceQuads(outline).empty());
  std::size_t outlined = 0;
  for (const Drawn& call : outline.calls) outlined += call.what == "polygon" && call.brush.style == bsClear;
  // 13 x 13 points give 12 x 12 quad outlines, plus one outline for the floor.
  EXPECT_EQ(outlined, 12u * 12u + 1);  // and the floor
}

TEST(SurfacePlot, PaletteRunsFromBlueToPaleYellow) {
  EXPECT_EQ(SurfacePalette()[0], 0xCB9F74);   // 116, 159, 203
  EXPECT_EQ(SurfacePalette()[6], 0x86D560);   // 96, 213, 134
  EXPECT_EQ(SurfacePalette()[11], 0xACEDF4);  // 244, 237, 172
}

TEST(ColourIndex, TwelfthsOfTheRangeWithTheEdgesInside) {
  struct Case {
    double z, zmin, zmax;
    int index;
  };
  const Case cases[] = {
      {0, 0, 12, 0},
      {0.999, 0, 12, 0},
      {1, 0, 12, 1},
      {11.999, 0, 12, 11},
      {12, 0, 12, 11},
      {-5, 0, 12, 0},
      {30, 0, 12, 11},
      {-1, -3, -1, 11},
      {5, 5, 5, 0},
      {5, 5, 5 + 5e-11, 0},
      {5 + 2e-10, 5, 5 + 2e-10, 11},
      {kNaN, 0, 12, 0},
      {kInfinity, 0, 12, 0},
  };
  // Traced from the cases: 1 in 0..12 lands in the second twelfth (index 1), and the top value 12
  // stays at 11. Values outside the range clamp to 0 or 11. A flat range, or one 5e-11 wide, gives
  // 0, while a range 2e-10 wide is a real range whose top gives 11. NaN and infinity give 0.
  for (const Case& c : cases) {
    EXPECT_EQ(ColourIndex(c.z, c.zmin, c.zmax), c.index) << c.z << " in " << c.zmin << " .. " << c.zmax;
  }
}

TEST(SurfaceRanges, ExtremesOfTheFiniteValuesAndTheBoxAroundThem) {
  struct Case {
    const char* name;
    SurfaceData data;
    SurfaceRanges ranges;
  };
  // The ranges read xmin, xmax, ymin, ymax, zmin, zmax. Non-finite values are skipped, so y of
  // {inf, 3} gives 3..3, and an empty surface gives all zeros.
  const Case cases[] = {
      {"mixed", Surface({-2, 3}, {1, 4}, {{0.5, -1}, {2, 9}}), {-2, 3, 1, 4, -1, 9}},
      // Every value below zero: the maxima are the largest values, not 0.
      {"all negative", Surface({-9, -8}, {-7, -6}, {{-5, -4}, {-3, -2}}), {-9, -8, -7, -6, -5, -2}},
      {"not finite skipped",
       Surface({1, kNaN, 2}, {kInfinity, 3}, {{kNaN, 4}, {-kInfinity, 6}}),
       {1, 2, 3, 3, 4, 6}},
      {"empty", SurfaceData{}, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangesOf(c.data), c.ranges) << c.name;
  }
  // Both spans here are 1, and the minima of x and y drop by 0.1 each. The z minimum and all
  // maxima are kept.
  const WorldBox box = WorldBoxAround({1, 2, 3, 4, 5, 6});
  EXPECT_DOUBLE_EQ(box.xmin, 0.9);
  EXPECT_DOUBLE_EQ(box.ymin, 2.9);
  EXPECT_EQ(box.zmin, 5);
  EXPECT_EQ(box.xmax, 2);
  EXPECT_EQ(box.ymax, 4);
  EXPECT_EQ(box.zmax, 6);
}

TEST(SurfaceViewpoint, StartsAtFortyFiveDegreesAndStepsByHalfDegreesAndThreeHundredths) {
  SurfaceViewpoint viewpoint;
  EXPECT_EQ(viewpoint.rotationY, 45);
  EXPECT_EQ(viewpoint.rotationZ, 45);
  EXPECT_EQ(viewpoint.zoom, 1);
  EXPECT_FALSE(viewpoint.trueAspectRatio);
  struct Case {
    ViewMotion motion;
    double rotationY, rotationZ, zoom;
  };
  const Case cases[] = {
      {ViewMotion::Up, 45.5, 45, 1},    {ViewMotion::Down, 44.5, 45, 1}, {ViewMotion::Left, 45, 44.5, 1},
      {ViewMotion::Right, 45, 45.5, 1}, {ViewMotion::In, 45, 45, 1.03},  {ViewMotion::Out, 45, 45, 0.97},
  };
  for (const Case& c : cases) {
    SurfaceViewpoint moved;
    moved.Step(c.motion);
    EXPECT_DOUBLE_EQ(moved.rotationY, c.rotationY);
    EXPECT_DOUBLE_EQ(moved.rotationZ, c.rotationZ);
    EXPECT_DOUBLE_EQ(moved.zoom, c.zoom);
  }
  // Zooming out for ever never turns the picture inside out.
  for (int step = 0; step < 1000; ++step) viewpoint.Step(ViewMotion::Out);
  // If each Out took 0.03 off, the zoom would pass zero after 34 steps; here it must stay above
  // zero after 1000.
  EXPECT_GT(viewpoint.zoom, 0);
}

TEST(SurfaceProjection, TheBoxStaysInsideTheTargetFromEveryDirection) {
  // The axes differ widely in size: x spans 53, y 0.001 and z 1e6. All eight corners must still
  // fit at every elevation from -90 to 90 in steps of 15, at 18 azimuths each.
  const WorldBox box{-3, 50, 0, 0.001, 1e6, 2e6};
  const RectF target{10, 20, 310, 220};
  for (double elevation = -90; elevation <= 90; elevation += 15) {
    for (double azimuth = 0; azimuth < 360; azimuth += 20) {
      SurfaceViewpoint viewpoint;
      viewpoint.rotationY = elevation;
      viewpoint.rotationZ = azimuth;
      const SurfaceProjection projection(box, viewpoint, target);
      for (double x : {box.xmin, box.xmax}) {
        for (double y : {box.ymin, box.ymax}) {
          for (double z : {box.zmin, box.zmax}) {
            const PointF p = projection.Project(x, y, z).screen;
            EXPECT_GE(p.x, target.left);
            EXPECT_LE(p.x, target.right);
            EXPECT_GE(p.y, target.top);
            EXPECT_LE(p.y, target.bottom);
          }
        }
      }
    }
  }
}

TEST(SurfaceProjection, TrueAspectRatioGivesOneUnitTheSameLengthOnEveryAxis) {
  const WorldBox box{0, 10, 0, 1, 0, 1};
  SurfaceViewpoint fromAbove;
  // An elevation of 90 looks straight down, so z drops out and the screen lengths of x and y can
  // be compared.
  fromAbove.rotationY = 90;
  fromAbove.rotationZ = 0;
  auto length = [](const SurfaceProjection& projection, double x, double y) {
    const PointF a = projection.Project(0, 0, 0).screen, b = projection.Project(x, y, 0).screen;
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  const SurfaceProjection filled(box, fromAbove, kTarget);
  // Without the true aspect ratio, the 10-unit x side and the 1-unit y side are stretched to the
  // same length; with it, one unit measures the same on both axes.
  EXPECT_NEAR(length(filled, 10, 0), length(filled, 0, 1), 1e-9);
  fromAbove.trueAspectRatio = true;
  const SurfaceProjection proportional(box, fromAbove, kTarget);
  EXPECT_NEAR(length(proportional, 1, 0), length(proportional, 0, 1), 1e-9);
}

// A level surface seen from above the horizon: what lies nearer lies lower
// on the screen, so drawn back to front the quads go down the screen.
TEST(SurfacePlot, QuadsAreDrawnFromTheFarthestToTheNearest) {
  for (double azimuth : {45.0, 100.0, 225.0, 300.0}) {
    SurfacePlot plot(Grid(6, [](int, int) { return 1.0; }));
    plot.Viewpoint().rotationZ = azimuth;
    double previous = -kInfinity;
    for (const Drawn& quad : SurfaceQuads(Painted(plot))) {
      double middle = 0;
      // This is the mean screen y of the four corners. Screen y grows downward, so nearer quads
      // have a larger mean.
      for (const PointF& corner : quad.points) middle += corner.y / 4;
      // The tolerance lets quads in the same row, at equal depth, tie despite rounding.
      EXPECT_GE(middle, previous - 1e-9) << "azimuth " << azimuth;
      previous = middle;
    }
  }
}

TEST(SurfacePlot, AxesCarryTheirLabelsAndTickValuesRoundedToTheRange) {
  struct Case {
    const char* name;
    SurfaceData data;
    std::vector<std::string> texts;
  };
  SurfaceData named = Grid(4, [](int i, int j) { return i + j; });
  named.xLabel = "p1_TOKENS";
  named.yLabel = "Time";
  named.zLabel = "t1_RATE";
  // z from -1 to 1.0002: the middle mark at 0.0001 and the top read as whole numbers.
  const SurfaceData nearlyWhole = Grid(4, [](int i, int j) {
    return i + j == 0 ? -1 : i + j == 6 ? 1.0002 : 0.3;
  });
  const Case cases[] = {
      // The labels, then three values on z (0, 3, 6), on y (0, 1.5, 3: its last
      // gives way to z's first where they meet) and on x.
      {"named", named, {"p1_TOKENS", "Time", "t1_RATE", "0", "3", "6", "0", "1.5", "0", "1.5", "3"}},
      {"nearly whole", nearlyWhole, {"X", "Y", "Z", "-1", "0", "1", "0", "1.5", "0", "1.5", "3"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    // Texts are compared in paint order: the three labels first, then the tick values of each
    // axis.
    for (const Drawn& call : Painted(SurfacePlot(c.data)).calls) {
      if (call.what == "text") texts.push_back(call.text);
    }
    EXPECT_EQ(texts, c.texts) << c.name;
  }
}

// Where axes meet in a corner, or the vertical axis is short, a value gives
// way rather than two texts blotting each other out; the labels always show.
TEST(SurfacePlot, TextsNeverCoverOneAnother) {
  // The x axis runs 0..70 under long labels, while z only reaches 0.49, which keeps the vertical
  // axis short and its values crowded.
  SurfaceData data = Grid(8, [](int i, int j) { return 0.01 * i * j; });
  data.x = {0, 10, 20, 30, 40, 50, 60, 70};
  data.xLabel = "p12_TOKENS";
  data.yLabel = "Time";
  data.zLabel = "t3_RATE + t4_RATE";
  const ApproximateTextMeasurer measurer;
  for (bool trueAspectRatio : {false, true}) {
    for (double elevation : {0.0, 20.0, 45.0, 70.0, 90.0}) {
      for (double azimuth = 0; azimuth < 360; azimuth += 30) {
        SurfacePlot plot(data);
        plot.Viewpoint() = {elevation, azimuth, 1, trueAspectRatio};
        std::vector<RectF> boxes;
        std::vector<std::string> texts;
        for (const Drawn& call : Painted(plot).calls) {
          if (call.what != "text") continue;
          const TextExtent extent = measurer.Measure(call.font, call.text);
          const PointF at = call.points.front();
          // The box starts at the first recorded point, taken as the text's top-left corner, and
          // has the measured width and height.
          const RectF box{at.x, at.y, at.x + extent.width, at.y + extent.height};
          for (std::size_t k = 0; k < boxes.size(); ++k) {
            EXPECT_FALSE(box.Intersects(boxes[k]))
                << call.text << " over " << texts[k] << " seen from " << elevation << ", " << azimuth
                << (trueAspectRatio ? " true aspect" : "");
          }
          boxes.push_back(box);
          texts.push_back(call.text);
        }
        // Whatever tick values give way, the three labels are painted first for every view.
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
                  (std::vector<std::string>{"p12_TOKENS", "Time", "t3_RATE + t4_RATE"}))
            << elevation << ", " << azimuth << (trueAspectRatio ? " true aspect" : "");
      }
    }
  }
}

// Outlines help to read a coarse grid; on a fine one they would only darken
// it, so its quads are outlined in their own colour.
TEST(SurfacePlot, FineGridsAreOutlinedInTheQuadsOwnColour) {
  for (int n : {10, 41, 42, 60}) {
    const SurfacePlot plot(Grid(n, [](int i, int j) { return i * j; }));
    const std::vector<Drawn> quads = SurfaceQuads(Painted(plot));
    ASSERT_FALSE(quads.empty());
    for (const Drawn& quad : quads) {
      // Grids up to 41 points a side keep the fixed 0x404040 pen; from 42 on, each quad's pen
      // takes its brush colour.
      EXPECT_EQ(quad.pen.color, n > 41 ? quad.brush.color : 0x404040) << n;
    }
  }
}

TEST(SurfacePlot, DegenerateGridsDrawWithoutFailingOrLeavingTheTarget) {
  struct Case {
    const char* name;
    SurfaceData data;
    std::size_t quads, lines;
  };
  // Traced cases: a single row or column draws one polyline, and a NaN breaks it into two. A NaN
  // at the centre of a 3 x 3 grid removes all four quads, since each touches it, while an infinite
  // corner removes only its one quad, leaving 3. Equal x values still give a quad. Ragged rows and
  // missing z rows draw nothing.
  const Case cases[] = {
      {"empty", SurfaceData{}, 0, 0},
      {"one point", Surface({1}, {2}, {{3}}), 0, 0},
      {"one row", Surface({1}, {1, 2, 3}, {{4, 5, 6}}), 0, 1},
      {"one column", Surface({1, 2, 3}, {1}, {{4}, {5}, {6}}), 0, 1},
      {"line broken by a gap", Surface({1, 2, 3, 4, 5}, {1}, {{4}, {5}, {kNaN}, {6}, {7}}), 0, 2},
      {"no z rows", Surface({1, 2}, {1, 2}, {}), 0, 0},
      {"short row", Surface({1, 2, 3}, {1, 2}, {{1, 2}, {3}, {4, 5}}), 0, 0},
      {"not a number in the middle", Grid(3, [](int i, int j) { return i == 1 && j == 1 ? kNaN : 1.0; }), 0,
       0},
      {"infinite corner", Grid(3, [](int i, int j) { return i == 0 && j == 0 ? kInfinity : 1.0 * i; }), 3, 0},
      {"equal x", Surface({2, 2}, {1, 2}, {{1, 2}, {3, 4}}), 1, 0},
  };
  for (const Case& c : cases) {
    const RecordingCanvas canvas = Painted(SurfacePlot(c.data));
    EXPECT_EQ(SurfaceQuads(canvas).size(), c.quads) << c.name;
    std::size_t lines = 0;
    for (const Drawn& call : canvas.calls) {
      lines += call.what == "polyline";
      for (const PointF& p : call.points) {
        // Even with NaN, infinite or degenerate input, every recorded point must be finite and
        // inside the target.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << c.name << " " << call.what;
        EXPECT_TRUE(p.x >= kTarget.left && p.x <= kTarget.right && p.y >= kTarget.top &&
                    p.y <= kTarget.bottom)
            << c.name << " " << call.what << " at " << p.x << ", " << p.y;
      }
    }
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(SurfacePlot, FinerGridsAreDrawnThroughEvenlyChosenRowsAndColumns) {
  struct Case {
    int n;
    std::size_t quads;
  };
  // 121 points a side give 120 x 120 quads, and larger grids are thinned to the same count.
  for (const Case& c : {Case{121, 120u * 120u}, Case{122, 120u * 120u}, Case{1001, 120u * 120u}}) {
    const SurfacePlot plot(Grid(c.n, [](int i, int j) { return i + j; }));
    const std::vector<Drawn> quads = SurfaceQuads(Painted(plot));
    EXPECT_EQ(quads.size(), c.quads) << c.n;
    // The first and last rows and columns are among those drawn: the colours
    // still reach both ends of the palette.
    bool lowest = false, highest = false;
    for (const Drawn& quad : quads) {
      lowest = lowest || quad.brush.color == SurfacePalette().front();
      highest = highest || quad.brush.color == SurfacePalette().back();
    }
    EXPECT_TRUE(lowest && highest) << c.n;
  }
}

TEST(SurfacePlot, MetafileIsWellFormed) {
  const SurfacePlot plot(Grid(20, [](int i, int j) { return std::sin(i / 3.0) * std::cos(j / 3.0); }));
  constexpr int kWidth = 500, kHeight = 400;
  // The metafile measures its texts with the default measurer at 500 x 400 pixels.
  const std::string bytes = plot.Metafile(kWidth, kHeight, DefaultTextMeasurer());
  const std::vector<testing::EmfRecord> records = testing::ParseEmf(bytes);
  ASSERT_GE(records.size(), 3u);
  using testing::Read32;
  EXPECT_EQ(records.front().type, EmfCanvas::kHeader);
  EXPECT_EQ(records.front().offset, 0u);
  EXPECT_EQ(Read32(bytes, 40), 0x464D4520u);  // " EMF"
  // In the EMF header, offset 48 holds the file's total byte count and 52 its record count.
  EXPECT_EQ(Read32(bytes, 48), bytes.size());
  EXPECT_EQ(Read32(bytes, 52), records.size());
  // The drawn bounds lie within the picture, whose frame is its size in 0.01 mm.
  EXPECT_EQ(Read32(bytes, 8), 0u);
  EXPECT_EQ(Read32(bytes, 12), 0u);
  EXPECT_LE(Read32(bytes, 16), static_cast<std::uint32_t>(kWidth));
  EXPECT_LE(Read32(bytes, 20), static_cast<std::uint32_t>(kHeight));
  // Pixels at 96 per inch become hundredths of a millimetre at 2540 per inch: 500 * 2540 / 96 is
  // about 13229.17, stored as 13229.
  EXPECT_EQ(Read32(bytes, 32), static_cast<std::uint32_t>(std::lround(kWidth * 2540.0 / 96)));
  EXPECT_EQ(Read32(bytes, 36), static_cast<std::uint32_t>(std::lround(kHeight * 2540.0 / 96)));
  std::size_t sum = 0, polygons = 0;
  for (const testing::EmfRecord& record : records) {
    sum += record.size;
    polygons += record.type == EmfCanvas::kPolygon16;
  }
  // The record sizes add up to the file size, so no bytes lie between or after the records.
  EXPECT_EQ(sum, bytes.size());
  // A 20 x 20 grid gives 19 x 19 quads, each one polygon record.
  EXPECT_EQ(polygons, 19u * 19u + 1);  // the quads and the floor
  EXPECT_EQ(records.back().type, EmfCanvas::kEof);
}

}  // namespace
}  // namespace tessaly::graphics
