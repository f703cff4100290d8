#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Canvas.h"

namespace tessaly::graphics {

// An Enhanced Metafile of our own making: the header, then one record per
// drawing call (pens, brushes and fonts created, selected and deleted as
// they change), then the end record. `Bytes` is the file.
class EmfCanvas final : public Canvas {
 public:
  // The picture's size in pixels at 96 per inch.
  EmfCanvas(int width, int height, const TextMeasurer& measurer);

  void SetPen(const Pen& pen) override;
  void SetBrush(const Brush& brush) override;
  void SetFont(const Font& font) override;
  void Line(PointF from, PointF to) override;
  void Polyline(const std::vector<PointF>& points) override;
  void Polygon(const std::vector<PointF>& points) override;
  void Ellipse(const RectF& box) override;
  void Rectangle(const RectF& box) override;
  void RoundRect(const RectF& box, double cornerWidth, double cornerHeight) override;
  void FillRegion(const Region& region, const Brush& brush) override;
  void FrameRegion(const Region& region, const Brush& brush, int width) override;
  void Text(PointF topLeft, const std::string& text) override;
  TextExtent TextSize(const std::string& text) const override;

  // The whole file: header, records, end record.
  std::string Bytes() const;

  // Record types written.
  enum Record : std::uint32_t {
    kHeader = 1, kPolygon16 = 86, kPolyline16 = 87, kEof = 14, kSetBkMode = 18, kSetTextColor = 24,
    kMoveToEx = 27, kSelectObject = 37, kCreatePen = 38, kCreateBrushIndirect = 39, kDeleteObject = 40,
    kEllipse = 42, kRectangle = 43, kRoundRect = 44, kLineTo = 54, kExtCreateFontIndirectW = 82,
    kExtTextOutW = 84, kFillRgn = 71,
  };

 private:
  void Begin(std::uint32_t type);
  void End();
  void Put32(std::uint32_t value);
  void PutInt(double value);  // a coordinate, rounded half away from zero
  void PutBox(const RectF& box);
  void PutPoints16(std::uint32_t type, const std::vector<PointF>& points);
  void Select(std::uint32_t handle);
  void Replace(std::uint32_t slot);  // deselects and deletes what the slot held
  void Grow(const RectF& box);
  void FillSpans(const std::vector<RectF>& spans, const Brush& brush);

  int width_, height_;
  const TextMeasurer& measurer_;
  std::string records_;
  std::size_t recordStart_ = 0;
  std::uint32_t recordCount_ = 0;
  bool slotUsed_[4] = {false, false, false, false};
  Font font_;
  RectF bounds_{0, 0, 0, 0};
  bool anyBounds_ = false;
};

}  // namespace tessaly::graphics
