// How arcs look: the route in the colour of the arc's palette page, single,
// dotted or double, with the end decoration of its kind, the weight when it
// is not 1, the moving token of the animation, and the route's handles when
// selected.

#include <cmath>
#include <exception>
#include <vector>

#include "graphics/Canvas.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/NetColours.h"
#include "model/PivotPoint.h"
#include "text/NumberFormat.h"

namespace tessaly::model {
namespace {

using graphics::Brush;
using graphics::Pen;
using graphics::PointF;

PointF Along(PointF from, PointF u, double distance) { return {from.x + u.x * distance, from.y + u.y * distance}; }
PointF Aside(PointF at, PointF u, double offset) { return {at.x - u.y * offset, at.y + u.x * offset}; }

void Circle(graphics::Canvas& canvas, PointF centre, double radius) {
  canvas.Ellipse({centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius});
}

}  // namespace

void TclsLink::Paint(graphics::Canvas& canvas, int mode) const {
  if (source_ == nullptr || points_.size() < 2) return;
  const bool selected = Document().IsSelected(*this);
  const bool highlighted = mode != 0 || selected || HasFlag(sfPending);
  const bool discrete = weight_.ValueKind() == fkInteger;  // the "Net" page's classes
  const graphics::Colour colour = highlighted ? graphics::kMagenta : discrete ? kDiscreteColour : kContinuousColour;
  const double scale = View().Scale();

  std::vector<PointF> p;
  for (const auto& point : points_) p.push_back({point->RX(), point->RY()});
  // Only a token in flight needs the route's length, which is built with the
  // hit region: painting a net just read builds no region.
  const bool normalLook = kind_ == ArcKind::Normal || kind_ == ArcKind::Flow;
  const double travelled = progress_ != 0 ? progress_ * PathLength() : 0;
  double start = 0;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    const double dx = p[i + 1].x - p[i].x, dy = p[i + 1].y - p[i].y;
    const double length = std::hypot(dx, dy);
    if (length == 0) continue;
    const PointF u{dx / length, dy / length};
    const bool last = i + 2 == p.size();

    if (kind_ == ArcKind::Continuous) {
      const double drawn = last ? std::max(0.0, length - 5) : length;
      canvas.SetPen(Pen{graphics::psSolid, colour, progress_ != 0 ? 2 : 1});
      for (const double side : {-2.0, 2.0}) {
        canvas.Line(Aside(p[i], u, side), Aside(Along(p[i], u, drawn), u, side));
      }
    } else {
      const int style = kind_ == ArcKind::Test ? graphics::psDot : graphics::psSolid;
      canvas.SetPen(Pen{style, colour, kind_ == ArcKind::Flow ? 2 : 1});
      canvas.Line(p[i], p[i + 1]);
    }
    // The token in flight, for arcs that carry one.
    if (normalLook && travelled > start && travelled <= start + length) {
      canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
      canvas.SetBrush(Brush{graphics::bsSolid, graphics::kBlack});
      Circle(canvas, Along(p[i], u, travelled - start), 5);
    }
    if (last) {
      const PointF e = p[i + 1];
      const PointF back{-u.x, -u.y};
      canvas.SetPen(Pen{graphics::psSolid, colour, 1});
      canvas.SetBrush(Brush{graphics::bsSolid, colour});
      if ((normalLook || kind_ == ArcKind::Test) && length >= 15) {
        const PointF base = Along(e, back, 18 * scale);
        canvas.Polygon({e, Aside(base, u, 2 * scale), Aside(base, u, -2 * scale)});
      } else if (kind_ == ArcKind::Inhibitor && length >= 10) {
        canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
        Circle(canvas, Along(e, back, 4 * scale), 4 * scale);
      } else if (kind_ == ArcKind::CountingInhibitor && length >= 26) {
        const PointF tip = Along(e, back, 8), base = Along(e, back, 26);
        canvas.Polygon({tip, Aside(base, u, 2), Aside(base, u, -2)});
        canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
        Circle(canvas, Along(e, back, 4), 4);
      } else if (kind_ == ArcKind::Continuous && length >= 15) {
        const PointF base = Along(e, back, 18);
        canvas.Line(e, Aside(base, u, 6));
        canvas.Line(e, Aside(base, u, -6));
      }
    }
    start += length;
  }
  // The double line of a continuous arc is joined by small white circles at
  // its corners.
  if (kind_ == ArcKind::Continuous) {
    canvas.SetPen(Pen{graphics::psSolid, colour, 1});
    canvas.SetBrush(Brush{graphics::bsSolid, graphics::kWhite});
    for (std::size_t i = 2; i < p.size(); i += 2) canvas.Ellipse({p[i].x - 2, p[i].y - 2, p[i].x + 3, p[i].y + 3});
  }
  PaintWeight(canvas, p[p.size() / 2]);
  if (!selected) return;
  canvas.SetPen(Pen{graphics::psSolid, graphics::kMagenta, 1});
  canvas.SetBrush(Brush{graphics::bsSolid, graphics::kMagenta});
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    const double half = points_[i]->Stationar ? 4 : 2;
    canvas.Rectangle({p[i].x - half, p[i].y - half, p[i].x + half, p[i].y + half});
  }
}

// A weight other than 1 is written beside the route's middle point; a value
// that cannot be read (a name gone) is simply not shown.
void TclsLink::PaintWeight(graphics::Canvas& canvas, PointF at) const {
  if (kind_ == ArcKind::Inhibitor) return;
  double weight = 1;
  try {
    weight = weight_.Value_Actual();
  } catch (const std::exception&) {
    return;
  }
  if (weight == 1) return;
  std::string label = text::FormatGeneral(weight);
  if (label.size() > 6) label.resize(5);
  canvas.SetFont(graphics::Font{"Arial", 8, kWeightColour, graphics::fsBold});
  const graphics::TextExtent x = canvas.TextSize("X");
  canvas.Text({at.x - x.width, at.y - x.height}, label);
}

}  // namespace tessaly::model
