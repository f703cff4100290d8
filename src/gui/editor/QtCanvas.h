/*
 * Declares the QPainter-backed canvas the designer paints through, the text measurer that sizes
 * text with real Qt fonts, and the colour and font conversions that both of them use.
 */
#pragma once

#include <QFontMetricsF>
#include <QPainter>

#include "graphics/Canvas.h"

namespace tessaly::gui {

// Unpacks a 0x00BBGGRR colour, with red in the low byte.
QColor ToQColor(graphics::Colour colour);

// The canvas over a QPainter: what the designer window and its pictures
// paint through.
class QtCanvas final : public graphics::Canvas {
 public:
  // Only a reference is kept, so the painter must outlive the canvas and must already be active
  // when drawing starts.
  explicit QtCanvas(QPainter& painter);

  void SetPen(const graphics::Pen& pen) override;
  void SetBrush(const graphics::Brush& brush) override;
  void SetFont(const graphics::Font& font) override;
  void Line(graphics::PointF from, graphics::PointF to) override;
  void Polyline(const std::vector<graphics::PointF>& points) override;
  void Polygon(const std::vector<graphics::PointF>& points) override;
  void Ellipse(const graphics::RectF& box) override;
  void Rectangle(const graphics::RectF& box) override;
  void RoundRect(const graphics::RectF& box, double cornerWidth, double cornerHeight) override;
  void FillRegion(const graphics::Region& region, const graphics::Brush& brush) override;
  void FrameRegion(const graphics::Region& region, const graphics::Brush& brush, int width) override;
  void Text(graphics::PointF topLeft, const std::string& text) override;
  graphics::TextExtent TextSize(const std::string& text) const override;

 private:
  // Shared by FillRegion and FrameRegion once each has turned its region into rectangles.
  void FillSpans(const std::vector<graphics::RectF>& spans, const graphics::Brush& brush);

  QPainter& painter_;
  // Black until SetFont is first called.
  graphics::Colour textColour_ = graphics::kBlack;
};

// Text sizes from the real fonts, for the document's measurer.
class QtTextMeasurer final : public graphics::TextMeasurer {
 public:
  // Width and height are each rounded up to whole pixels.
  graphics::TextExtent Measure(const graphics::Font& font, std::string_view text) const override;
};

// A size of 0 or less becomes 1 point; the style bits map onto bold, italic, underline and
// strike-out.
QFont ToQFont(const graphics::Font& font);

}  // namespace tessaly::gui
