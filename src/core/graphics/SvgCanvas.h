#pragma once

#include <string>
#include <vector>

#include "graphics/Canvas.h"

namespace tessaly::graphics {

// A picture as SVG: each drawing call one element, styled with the pen,
// brush and font in force. Hatched brushes become patterns.
class SvgCanvas final : public Canvas {
 public:
  SvgCanvas(int width, int height, const TextMeasurer& measurer);

  void SetPen(const Pen& pen) override { pen_ = pen; }
  void SetBrush(const Brush& brush) override { brush_ = brush; }
  void SetFont(const Font& font) override { font_ = font; }
  void Line(PointF from, PointF to) override;
  void Polyline(const std::vector<PointF>& points) override;
  void Polygon(const std::vector<PointF>& points) override;
  void Ellipse(const RectF& box) override;
  void Rectangle(const RectF& box) override;
  void RoundRect(const RectF& box, double cornerWidth, double cornerHeight) override;
  void FillRegion(const Region& region, const Brush& brush) override;
  void FrameRegion(const Region& region, const Brush& brush, int width) override;
  void Text(PointF topLeft, const std::string& text) override;
  TextExtent TextSize(const std::string& text) const override { return measurer_.Measure(font_, text); }

  // The whole document.
  std::string Document() const;

 private:
  std::string Stroke() const;
  std::string Fill(const Brush& brush);
  std::string Points(const std::vector<PointF>& points) const;
  void FillSpans(const std::vector<RectF>& spans, const Brush& brush);

  int width_, height_;
  const TextMeasurer& measurer_;
  Pen pen_;
  Brush brush_;
  Font font_;
  std::vector<std::string> patterns_;  // ids of the hatch patterns defined
  std::string defs_, body_;
};

// "#RRGGBB" of a 0x00BBGGRR colour.
std::string SvgColour(Colour colour);
// Escapes &, <, >, " and ' for text and attribute values.
std::string SvgEscape(const std::string& text);

}  // namespace tessaly::graphics
