// How the drawing aids look: free texts, framed groups, lines, ellipses and
// rounded rectangles with their texts, and connectors between shapes. A
// selected one (or one painted in mode 1) shows its outline and handles in
// magenta.

#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/ExtendedArithmetic.h"
#include "graphics/Canvas.h"
#include "model/Annotations.h"
#include "model/KelDesigner.h"
#include "model/PivotPoint.h"

namespace tessaly::model {
namespace {

using graphics::Brush;
using graphics::Pen;
using graphics::PointF;
using graphics::RectF;

// Any non-zero mode highlights the object whether or not it is selected.
bool Highlighted(const TKelObject& object, int mode) { return mode != 0 || object.Document().IsSelected(object); }

RectF PixelBox(const TKelObject& object) {
  const double x = object.PixelLeft(), y = object.PixelTop();
  return {x, y, x + object.PixelWidth(), y + object.PixelHeight()};
}

// Every shape starts from a 1-pixel solid black pen and a solid white brush.
void StartShape(graphics::Canvas& canvas) {
  // Each Paint calls this first, so no pen, brush or fill from an earlier object carries over.
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
}

// A filled square with sides of twice half, centred on the point. It leaves the pen and brush set
// to the colour.
void Square(graphics::Canvas& canvas, PointF centre, double half, graphics::Colour colour) {
  canvas.SetPen(Pen{graphics::psSolid, colour, 1});
  canvas.SetBrush(Brush{graphics::bsSolid, colour});
  canvas.Rectangle({centre.x - half, centre.y - half, centre.x + half, centre.y + half});
}

graphics::Font Scaled(graphics::Font font, double scale) {
  // The view's scale is applied to the point size: size 10 at scale 1.5 becomes 15. Only TclsText
  // scales its font this way.
  font.size = static_cast<int>(formula::RoundHalfEven(font.size * scale));
  return font;
}

}  // namespace

void TclsText::Paint(graphics::Canvas& canvas, int mode) const {
  StartShape(canvas);
  graphics::Font font = Scaled(Font(), View().Scale());
  if (Highlighted(*this, mode)) font.color = graphics::kMagenta;
  canvas.SetFont(font);
  canvas.Text({PixelLeft(), PixelTop()}, Text());
}

void TclsFrame::Paint(graphics::Canvas& canvas, int mode) const {
  StartShape(canvas);
  const bool highlighted = Highlighted(*this, mode);
  const RectF box = PixelBox(*this);
  // The frame's outline takes its colour from the frame's font unless it is highlighted. The clear
  // brush lets the objects inside show through.
  canvas.SetPen(Pen{Style(), highlighted ? graphics::kMagenta : Font().color, 1});
  canvas.SetBrush(Brush{graphics::bsClear, graphics::kWhite});
  canvas.Rectangle(box);
  graphics::Font font = Font();
  font.color = graphics::kBlack;
  canvas.SetFont(font);
  const graphics::TextExtent size = canvas.TextSize(Text());
  // The title starts 10 pixels in and is centred on the top edge, so the frame line runs through
  // it. This is the band that the frame's hit strip covers.
  canvas.Text({box.left + 10, box.top - size.height / 2}, Text());
  if (highlighted) Square(canvas, {box.right, box.bottom}, 3, graphics::kBlack);
}

void TclsLine::Paint(graphics::Canvas& canvas, int mode) const {
  StartShape(canvas);
  const bool highlighted = Highlighted(*this, mode);
  graphics::Pen pen = Pen();
  if (highlighted) pen.color = graphics::kMagenta;
  canvas.SetPen(pen);
  const PointF start{PixelLeft(), PixelTop()};
  // Width and height may be negative, so the end can lie in any direction from the start.
  const PointF end{PixelLeft() + PixelWidth(), PixelTop() + PixelHeight()};
  canvas.Line(start, end);
  if (!highlighted) return;
  Square(canvas, start, 3, graphics::kMagenta);
  Square(canvas, end, 3, graphics::kMagenta);
}

void TclsShape::Paint(graphics::Canvas& canvas, int mode) const {
  StartShape(canvas);
  const bool highlighted = Highlighted(*this, mode);
  const RectF box = PixelBox(*this);
  canvas.SetPen(Pen{style_, highlighted ? graphics::kMagenta : graphics::kBlack, 1});
  canvas.SetBrush(fill_);
  // DrawShape is the subclass's part, an ellipse or a rounded rectangle. The brush and pen set
  // here apply to it.
  DrawShape(canvas, box);
  canvas.SetFont(graphics::Font{});
  const graphics::TextExtent size = canvas.TextSize(text_);
  // The text is centred in the default font. For example, a text 40 by 19 in a box from 0,0 to
  // 100,50 starts at 30 and 15.5.
  canvas.Text({(box.left + box.right - size.width) / 2, (box.top + box.bottom - size.height) / 2}, text_);
  if (highlighted) Square(canvas, {box.right, box.bottom}, 3, graphics::kMagenta);
}

void TclsEllipse::DrawShape(graphics::Canvas& canvas, const RectF& box) const { canvas.Ellipse(box); }

// The corner matches kCorner, which the hit region of a rounded rectangle uses, so the drawn and
// hit outlines agree.
void TclsRoundRect::DrawShape(graphics::Canvas& canvas, const RectF& box) const { canvas.RoundRect(box, 10, 10); }

// The route of a connector is drawn as an arc's: a solid line with a filled
// arrow head on its last segment when that is long enough.
void TclsDesignerLink::Paint(graphics::Canvas& canvas, int mode) const {
  // Without a source or two points there is no route to draw.
  if (source_ == nullptr || points_.size() < 2) return;
  StartShape(canvas);
  // A connector still being drawn is shown in magenta as well.
  const bool highlighted = Highlighted(*this, mode) || HasFlag(sfPending);
  const graphics::Colour colour = highlighted ? graphics::kMagenta : graphics::kBlack;
  std::vector<PointF> p;
  for (const auto& point : points_) p.push_back({point->RX(), point->RY()});
  canvas.SetPen(Pen{graphics::psSolid, colour, 1});
  canvas.Polyline(p);
  const PointF e = p.back(), from = p[p.size() - 2];
  const double length = std::hypot(e.x - from.x, e.y - from.y);
  // Segments shorter than 15 pixels get no head.
  if (length >= 15) {
    const double scale = View().Scale();
    const PointF u{(e.x - from.x) / length, (e.y - from.y) / length};
    // The tip is the route's end and the base lies 18 units back along the segment, scaled. The
    // two corners sit 2 units either side along the normal. For example, a segment heading right
    // to 100,0 at scale 1 gives the base 82,0 and the corners 82,2 and 82,-2.
    const PointF base{e.x - u.x * 18 * scale, e.y - u.y * 18 * scale};
    canvas.SetBrush(Brush{graphics::bsSolid, colour});
    canvas.Polygon({e, {base.x - u.y * 2 * scale, base.y + u.x * 2 * scale}, {base.x + u.y * 2 * scale, base.y - u.x * 2 * scale}});
  }
  // The corner handles depend on real selection only, not on the painting mode.
  if (!Document().IsSelected(*this)) return;
  // Only the inner points get handles; the two ends never do. Stationary points get a larger
  // square than the others.
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) Square(canvas, p[i], points_[i]->Stationar ? 4 : 2, graphics::kMagenta);
}

}  // namespace tessaly::model
