// How places look: a circle with black dots or the count of tokens (discrete
// places), a double circle filled up to its level (continuous ones).

#include <cmath>
#include <numbers>

#include "formula/ExtendedArithmetic.h"
#include "graphics/Canvas.h"
#include "model/KelDesigner.h"
#include "model/NetColours.h"
#include "model/Places.h"
#include "text/NumberFormat.h"

namespace tessaly::model {
namespace {

using graphics::Brush;
using graphics::Pen;
using graphics::RectF;

constexpr graphics::Colour kHighlight = graphics::kMagenta;

RectF PixelBox(const TKelObject& object) {
  const double x = object.PixelLeft(), y = object.PixelTop();
  return {x, y, x + object.PixelWidth(), y + object.PixelHeight()};
}

void Dot(graphics::Canvas& canvas, double cx, double cy, double rx, double ry) {
  canvas.Ellipse({cx - rx, cy - ry, cx + rx, cy + ry});
}

// A text centred on a point, measured by `measured` (the continuous place
// centres its level by the shorter form of the number).
void CentredText(graphics::Canvas& canvas, double cx, double cy, const std::string& text, const std::string& measured) {
  const graphics::TextExtent size = canvas.TextSize(measured);
  canvas.Text({cx - size.width / 2, cy - size.height / 2}, text);
}

}  // namespace

void TclsNodeDiscrete::Paint(graphics::Canvas& canvas, int mode) const {
  const bool highlighted = mode != 0 || Document().IsSelected(*this);
  const RectF box = PixelBox(*this);
  const double w = box.right - box.left, h = box.bottom - box.top;
  const double cx = box.left + w / 2, cy = box.top + h / 2;
  canvas.SetPen(Pen{graphics::psSolid, highlighted ? kHighlight : graphics::kBlack, 2});
  canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
  canvas.Ellipse(box);
  const double tokens = Tokens();
  if (tokens == 0) return;
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.SetBrush(Brush{graphics::bsSolid, graphics::kBlack});
  const double scale = View().Scale();
  if (tokens == 1) {
    Dot(canvas, cx, cy, w / 8, h / 8);
    return;
  }
  if (tokens >= 6) {
    const std::string text = text::FormatGeneral(tokens);
    canvas.SetFont(graphics::Font{"Arial", static_cast<int>(formula::RoundHalfEven(10 * scale)), graphics::kBlack, 0});
    // Black on white: the count's box is cleared first.
    const graphics::TextExtent size = canvas.TextSize(text);
    canvas.SetPen(Pen{graphics::psClear, graphics::kWhite, 1});
    canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
    canvas.Rectangle({cx - size.width / 2, cy - size.height / 2, cx + size.width / 2 + 1, cy + size.height / 2 + 1});
    CentredText(canvas, cx, cy, text, text);
    return;
  }
  // Two to five tokens on a ring, the first at 0 degrees; the dots' size
  // takes the scale once more, as the single dot does not.
  const auto n = static_cast<int>(tokens);
  for (int k = 0; k < n; ++k) {
    const double a = k * 2 * std::numbers::pi / n;
    Dot(canvas, cx + std::cos(a) * w / 4, cy + std::sin(a) * h / 4, w * scale / 8, h * scale / 8);
  }
}

void TclsNodeContinuous::Paint(graphics::Canvas& canvas, int mode) const {
  const bool highlighted = mode != 0 || Document().IsSelected(*this);
  const RectF box = PixelBox(*this);
  const double x = box.left, y = box.top, w = box.right - box.left, h = box.bottom - box.top;
  canvas.SetPen(Pen{graphics::psSolid, highlighted ? kHighlight : kContinuousColour, 1});
  canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
  canvas.Ellipse(box);
  canvas.Ellipse({x + 3, y + 3, x + w - 3, y + h - 3});
  const double f = BoundMax() == 0 ? 0 : Level() / BoundMax();
  const double t = (h - 6) - formula::RoundHalfEven(h - 6) * f;
  const graphics::Region level = graphics::Region::Intersection(
      graphics::Region::Ellipse(x + 4, y + 3, x + w - 3, y + h - 3),
      graphics::Region::Rectangle(x + 3, y + 3 + t, x + w - 3, y + h - 3));
  canvas.FillRegion(level, Brush{graphics::bsSolid, highlighted ? kHighlight : kLevelFill});
  if (Level() == 0) return;
  const double scale = View().Scale();
  canvas.SetFont(graphics::Font{"Arial", static_cast<int>(formula::RoundHalfEven(9 * scale)), graphics::kBlack, 0});
  CentredText(canvas, x + w / 2, y + h / 2, text::FormatGeneral(Level(), 3), text::FormatGeneral(Level(), 2));
}

}  // namespace tessaly::model
