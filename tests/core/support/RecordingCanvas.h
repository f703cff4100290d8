/*
 * Implements the canvas by appending one Drawn record for each drawing call instead of painting,
 * so tests can read the calls in order. Each record copies the pen, brush and font that were
 * current when the call was made. The setters only change that state and add no record. Text sizes
 * come from an approximate measurer using the current font.
 */
#pragma once

// A canvas that keeps every call, with the pen, brush and font it was made
// with, so that tests can check what an object painted.

#include <string>
#include <vector>

#include "graphics/Canvas.h"

namespace tessaly::graphics::testing {

// Only the fields a call supplies are filled; a line sets just its two points, and an ellipse just
// its box.
struct Drawn {
  std::string what;  // "line", "polyline", "polygon", "ellipse", "rect", "roundrect", "fill", "frame", "text"
  std::vector<PointF> points;
  RectF box;
  std::string text;
  Pen pen;
  Brush brush;
  Font font;
  Region region;
};

class RecordingCanvas : public Canvas {
 public:
  void SetPen(const Pen& pen) override { pen_ = pen; }
  void SetBrush(const Brush& brush) override { brush_ = brush; }
  void SetFont(const Font& font) override { font_ = font; }
  void Line(PointF from, PointF to) override { Add("line").points = {from, to}; }
  void Polyline(const std::vector<PointF>& points) override { Add("polyline").points = points; }
  void Polygon(const std::vector<PointF>& points) override { Add("polygon").points = points; }
  void Ellipse(const RectF& box) override { Add("ellipse").box = box; }
  void Rectangle(const RectF& box) override { Add("rect").box = box; }
  // The corner radii are not kept, so tests cannot tell round rectangles apart by their rounding.
  void RoundRect(const RectF& box, double, double) override { Add("roundrect").box = box; }
  void FillRegion(const Region& region, const Brush& brush) override {
    Drawn& d = Add("fill");
    // A fill or frame stores the brush passed in, which replaces the current brush that Add
    // copied.
    d.region = region;
    d.brush = brush;
  }
  void FrameRegion(const Region& region, const Brush& brush, int) override {
    Drawn& d = Add("frame");
    d.region = region;
    d.brush = brush;
  }
  void Text(PointF topLeft, const std::string& text) override {
    Drawn& d = Add("text");
    d.points = {topLeft};
    d.text = text;
  }
  TextExtent TextSize(const std::string& text) const override { return measurer_.Measure(font_, text); }

  std::vector<Drawn> calls;

 private:
  Drawn& Add(const char* what) {
    // The braces follow Drawn's field order: what, points, box, text, pen, brush, font, region.
    // The returned reference is used at once, because a later push_back may reallocate the vector.
    calls.push_back({what, {}, {}, {}, pen_, brush_, font_, {}});
    return calls.back();
  }
  Pen pen_;
  Brush brush_;
  Font font_;
  ApproximateTextMeasurer measurer_;
};

}  // namespace tessaly::graphics::testing
