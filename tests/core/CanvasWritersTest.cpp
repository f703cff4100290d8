/*
 * Draws one sample sequence through the EMF and SVG canvases and checks what each writes. The EMF
 * output is parsed back into records, and fields are read at fixed offsets. The SVG document is
 * searched for exact element strings. Separate checks cover how `RegionSpans` splits rectangles
 * and ellipses into one-pixel rows. `DrawSample` is a template, so the same calls reach both
 * canvases.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/EmfCanvas.h"
#include "graphics/SvgCanvas.h"
#include "support/EmfRecords.h"

namespace tessaly::graphics {
namespace {

using testing::EmfRecord;
using testing::ParseEmf;
using testing::Read32;

// Shapes in every style the nets use.
template <class C>
void DrawSample(C& canvas) {
  // Pen, brush and font are set before any shape. The brush then changes to a hatch before the
  // second rectangle. The text holds `&` and `<` so SVG escaping shows.
  canvas.SetPen(Pen{psDash, 0x0000FF, 2});
  canvas.SetBrush(Brush{bsSolid, 0x00FF00});
  canvas.SetFont(Font{"Arial", 10, 0x123456, fsBold});
  canvas.Line({1, 2}, {30, 40});
  canvas.Polyline({{0, 0}, {10, 5}, {20, 0}});
  canvas.Polygon({{5, 5}, {15, 5}, {10, 15}});
  canvas.Ellipse({10, 20, 40, 50});
  canvas.Rectangle({0, 0, 8, 8});
  canvas.RoundRect({0, 0, 20, 10}, 4, 4);
  canvas.SetBrush(Brush{bsCross, 0xFF0000});
  canvas.Rectangle({50, 50, 60, 60});
  canvas.Text({3, 4}, "p1 & <b>");
  canvas.FillRegion(Region::Rectangle(0, 0, 3, 2), Brush{bsSolid, kBlack});
}

TEST(EmfCanvas, WritesAFileThatReadsBackRecordByRecord) {
  ApproximateTextMeasurer measurer;
  EmfCanvas canvas(200, 100, measurer);
  DrawSample(canvas);
  const std::string bytes = canvas.Bytes();
  const std::vector<EmfRecord> records = ParseEmf(bytes);
  ASSERT_GE(records.size(), 3u);

  EXPECT_EQ(records.front().type, EmfCanvas::kHeader);
  EXPECT_EQ(Read32(bytes, 40), 0x464D4520u);  // " EMF"
  // The header records the whole file size at 48 and the record count at 52.
  EXPECT_EQ(Read32(bytes, 48), bytes.size());
  EXPECT_EQ(Read32(bytes, 52), records.size());
  // 200 × 2540 = 508000; divided by 96 this is 5291 in integers, plus 1 gives 5292.
  EXPECT_EQ(Read32(bytes, 32), static_cast<std::uint32_t>(200 * 2540 / 96 + 1));  // frame in 0.01 mm, rounded
  EXPECT_EQ(records.back().type, EmfCanvas::kEof);

  std::vector<std::uint32_t> types;
  for (const EmfRecord& record : records) types.push_back(record.type);
  // Records 1 to 17 are checked; the header is record 0. What follows, such as the hatched brush's
  // creation and the text, is read below by type.
  const std::vector<std::uint32_t> drawing(types.begin() + 1, types.begin() + 18);
  EXPECT_EQ(drawing, (std::vector<std::uint32_t>{
                         EmfCanvas::kSetBkMode, EmfCanvas::kCreatePen, EmfCanvas::kSelectObject,
                         EmfCanvas::kCreateBrushIndirect, EmfCanvas::kSelectObject, EmfCanvas::kExtCreateFontIndirectW,
                         EmfCanvas::kSelectObject, EmfCanvas::kSetTextColor, EmfCanvas::kMoveToEx, EmfCanvas::kLineTo,
                         EmfCanvas::kPolyline16, EmfCanvas::kPolygon16, EmfCanvas::kEllipse, EmfCanvas::kRectangle,
                         EmfCanvas::kRoundRect,
                         // the hatched brush replaces the solid one: deselect, delete, create, select
                         EmfCanvas::kSelectObject, EmfCanvas::kDeleteObject}));

  // When a type is absent, a failure is added and the header is returned, so later reads stay
  // within the bytes.
  auto first = [&](std::uint32_t type) {
    for (const EmfRecord& record : records) {
      if (record.type == type) return record;
    }
    ADD_FAILURE() << "no record " << type;
    return records.front();
  };
  const EmfRecord pen = first(EmfCanvas::kCreatePen);
  EXPECT_EQ(pen.size, 28u);
  // Offsets count from the record start, after its 4-byte type and 4-byte size fields.
  EXPECT_EQ(Read32(bytes, pen.offset + 12), static_cast<std::uint32_t>(psDash));
  EXPECT_EQ(Read32(bytes, pen.offset + 16), 2u);
  EXPECT_EQ(Read32(bytes, pen.offset + 24), 0x0000FFu);
  const EmfRecord ellipse = first(EmfCanvas::kEllipse);
  // From the box {10, 20, 40, 50}, offset 8 holds left 10 and offset 20 holds bottom 50.
  EXPECT_EQ(Read32(bytes, ellipse.offset + 8), 10u);
  EXPECT_EQ(Read32(bytes, ellipse.offset + 20), 50u);
  const EmfRecord font = first(EmfCanvas::kExtCreateFontIndirectW);
  EXPECT_EQ(font.size, 104u);
  // 10 × 96 / 72 is about 13.3, giving 13. It is negative, as a character height.
  EXPECT_EQ(static_cast<std::int32_t>(Read32(bytes, font.offset + 12)), -13);  // 10 pt at 96 dpi
  EXPECT_EQ(Read32(bytes, font.offset + 28), 700u);                           // bold
  const EmfRecord text = first(EmfCanvas::kExtTextOutW);
  // Offset 44 holds the character count and offset 48 where the string starts. 8 UTF-16 characters
  // take 16 bytes.
  EXPECT_EQ(Read32(bytes, text.offset + 44), 8u);  // characters
  std::u16string drawn(8, u'\0');
  std::memcpy(drawn.data(), bytes.data() + text.offset + Read32(bytes, text.offset + 48), 16);
  EXPECT_EQ(drawn, u"p1 & <b>");
}

TEST(SvgCanvas, OneElementPerCallStyledByPenBrushAndFont) {
  ApproximateTextMeasurer measurer;
  SvgCanvas canvas(200, 100, measurer);
  DrawSample(canvas);
  canvas.SetBrush(Brush{bsCross, 0xFF0000});
  canvas.Ellipse({0, 0, 4, 4});  // the same hatch again: one pattern
  const std::string svg = canvas.Document();
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\""), std::string::npos);
  // Colours are written with their bytes reversed. Pen 0x0000FF becomes #FF0000, and font 0x123456
  // becomes #563412.
  EXPECT_NE(svg.find("<line x1=\"1\" y1=\"2\" x2=\"30\" y2=\"40\" stroke=\"#FF0000\" stroke-width=\"2\" "
                     "stroke-dasharray=\"6 2\"/>"),
            std::string::npos)
      << svg;
  // The box {10, 20, 40, 50} gives centre (25, 35) and radii 15.
  EXPECT_NE(svg.find("<ellipse cx=\"25\" cy=\"35\" rx=\"15\" ry=\"15\" fill=\"#00FF00\""), std::string::npos);
  EXPECT_NE(svg.find(">p1 &amp; &lt;b&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#563412\" font-weight=\"bold\""), std::string::npos);
  // The 3 × 2 region is written as one closed subpath per pixel row, as `RegionSpans` gives them.
  EXPECT_NE(svg.find("<path d=\"M0 0H3V1H0ZM0 1H3V2H0Z\" fill=\"#000000\" stroke=\"none\"/>"), std::string::npos);
  std::size_t patterns = 0;
  // Both cross-hatched fills use the same brush and must share one pattern definition.
  for (std::size_t at = svg.find("<pattern"); at != std::string::npos; at = svg.find("<pattern", at + 1)) ++patterns;
  EXPECT_EQ(patterns, 1u);
}

TEST(RegionSpans, PixelsWhoseCentresLieInside) {
  // Rows run from y 1 to 2 and from 2 to 3, each spanning x 1 to 4.
  EXPECT_EQ(RegionSpans(Region::Rectangle(1, 1, 4, 3)), (std::vector<RectF>{{1, 1, 4, 2}, {1, 2, 4, 3}}));
  const std::vector<RectF> circle = RegionSpans(Region::Ellipse(0, 0, 10, 10));
  // A 10-pixel-high circle gives one span per row; rows 0 to 4 mirror rows 9 to 5.
  ASSERT_EQ(circle.size(), 10u);
  for (std::size_t row = 0; row < 5; ++row) {  // symmetric top to bottom
    EXPECT_EQ(circle[row].left, circle[9 - row].left);
    EXPECT_EQ(circle[row].right, circle[9 - row].right);
  }
  EXPECT_TRUE(RegionSpans(Region()).empty());
}

}  // namespace
}  // namespace tessaly::graphics
