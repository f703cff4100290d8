#pragma once

#include <string>
#include <vector>

#include "graphics/Region.h"
#include "graphics/Style.h"
#include "graphics/TextMeasurer.h"

namespace tessaly::graphics {

// Where net objects paint themselves: the editor's window, a metafile, an
// SVG picture, or a recording in tests. Coordinates are pixels. Shapes are
// outlined with the current pen and filled with the current brush, as on a
// window's device context; texts are drawn in the current font with their
// top-left corner at the given point, on a transparent background.
class Canvas {
 public:
  virtual ~Canvas() = default;

  virtual void SetPen(const Pen& pen) = 0;
  virtual void SetBrush(const Brush& brush) = 0;
  virtual void SetFont(const Font& font) = 0;

  virtual void Line(PointF from, PointF to) = 0;
  virtual void Polyline(const std::vector<PointF>& points) = 0;
  virtual void Polygon(const std::vector<PointF>& points) = 0;
  virtual void Ellipse(const RectF& box) = 0;
  virtual void Rectangle(const RectF& box) = 0;
  virtual void RoundRect(const RectF& box, double cornerWidth, double cornerHeight) = 0;
  // Fills the region with the brush, without outline.
  virtual void FillRegion(const Region& region, const Brush& brush) = 0;
  // Fills the region's inner border, `width` pixels wide, with the brush.
  virtual void FrameRegion(const Region& region, const Brush& brush, int width) = 0;
  virtual void Text(PointF topLeft, const std::string& text) = 0;
  virtual TextExtent TextSize(const std::string& text) const = 0;
};

// The region as horizontal runs of whole pixels (a pixel belongs to the
// region when its centre does): what a writer without region shapes fills.
std::vector<RectF> RegionSpans(const Region& region);
// The runs of the region's pixels that lie within `width` pixels (by rows
// and columns) of a pixel outside it: its inner border.
std::vector<RectF> RegionFrameSpans(const Region& region, int width);

}  // namespace tessaly::graphics
