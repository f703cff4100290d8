#include "graphics/SurfaceAxes.h"

#include <algorithm>
#include <cmath>

#include "text/NumberFormat.h"

namespace tessaly::graphics {
namespace {

const Font kTickFont{"Arial", 8, kBlack, 0};
const Font kLabelFont{"Arial", 9, kBlack, fsBold};
constexpr double kTickLength = 4;
constexpr double kTextGap = 3;
constexpr int kTickDecimalsBelowRange = 3;

PointF Along(PointF from, PointF direction, double distance) {
  return {from.x + direction.x * distance, from.y + direction.y * distance};
}

// A text put just beyond `anchor` in the direction `outward`, its nearest
// side `gap` pixels away whatever its size.
struct PlacedText {
  RectF box;
  double reach;  // how far from the anchor its far side lies
};
PlacedText PlaceBeyond(const TextExtent& extent, PointF anchor, PointF outward, double gap) {
  const double depth = std::abs(outward.x) * extent.width + std::abs(outward.y) * extent.height;
  const PointF centre = Along(anchor, outward, gap + depth / 2);
  const double left = centre.x - extent.width / 2, top = centre.y - extent.height / 2;
  return {{left, top, left + extent.width, top + extent.height}, gap + depth};
}

// Texts are written where they do not cover one already written: axis
// labels first, moved on until they are clear, then the values, which give
// way where axes meet in a corner rather than blot each other out.
class TextWriter {
 public:
  explicit TextWriter(Canvas& canvas) : canvas_(canvas) {}

  // Writes the label, moved by `step` as often as it takes to stand clear
  // of the labels before it (a few times at most: it is written then).
  void WriteLabel(RectF box, PointF step, const std::string& text) {
    for (int move = 0; move < kLabelMoves && Covers(box); ++move) {
      box = {box.left + step.x, box.top + step.y, box.right + step.x, box.bottom + step.y};
    }
    Put(box, text);
  }
  // Writes the value unless it would cover a text already written.
  void WriteValue(const RectF& box, const std::string& text) {
    if (!Covers(box)) Put(box, text);
  }

 private:
  static constexpr int kLabelMoves = 8;
  bool Covers(const RectF& box) const {
    return std::any_of(taken_.begin(), taken_.end(),
                       [&](const RectF& taken) { return taken.Intersects(box); });
  }
  void Put(const RectF& box, const std::string& text) {
    canvas_.Text({box.left, box.top}, text);
    taken_.push_back(box);
  }

  Canvas& canvas_;
  std::vector<RectF> taken_;
};

}  // namespace

std::vector<double> TickValues(double low, double high, int count) {
  if (!(high - low > kNarrowestRange) || count < 2) return {low};
  std::vector<double> values;
  for (int k = 0; k < count; ++k) values.push_back(low + (high - low) * k / (count - 1));
  return values;
}

std::string TickText(double value, double low, double high) {
  if (high - low > kNarrowestRange) {
    const double unit = std::pow(10.0, std::floor(std::log10(high - low)) - kTickDecimalsBelowRange);
    value = std::round(value / unit) * unit + 0.0;  // + 0.0: no "-0"
  }
  return text::FormatGeneral(value);
}

void PaintAxisTexts(Canvas& canvas, const std::vector<AxisTexts>& axes) {
  TextWriter writer(canvas);
  const double valueGap = kTickLength + kTextGap;
  canvas.SetFont(kTickFont);
  std::vector<double> reaches;
  for (const AxisTexts& axis : axes) {
    double reach = valueGap;
    for (const Tick& tick : axis.ticks) {
      reach = std::max(reach, PlaceBeyond(canvas.TextSize(tick.text), tick.at, axis.outward, valueGap).reach);
    }
    reaches.push_back(reach);
  }
  canvas.SetFont(kLabelFont);
  for (std::size_t a = 0; a < axes.size(); ++a) {
    const AxisTexts& axis = axes[a];
    const double gap = axis.labelBeyondValues ? reaches[a] + kTextGap : valueGap;
    const TextExtent extent = canvas.TextSize(axis.label);
    const double stride =
        std::abs(axis.labelOutward.x) * extent.width + std::abs(axis.labelOutward.y) * extent.height;
    writer.WriteLabel(PlaceBeyond(extent, axis.labelAnchor, axis.labelOutward, gap).box,
                      Along({0, 0}, axis.labelOutward, stride / 2 + kTextGap), axis.label);
  }
  // The values in reverse: the vertical axis's values come first, as where it
  // meets the floor's edges its lowest value is the one the floor does not show.
  canvas.SetFont(kTickFont);
  canvas.SetPen(Pen{psSolid, kBlack, 1});
  for (auto axis = axes.rbegin(); axis != axes.rend(); ++axis) {
    for (const Tick& tick : axis->ticks) {
      canvas.Line(tick.at, Along(tick.at, axis->outward, kTickLength));
      writer.WriteValue(PlaceBeyond(canvas.TextSize(tick.text), tick.at, axis->outward, valueGap).box,
                        tick.text);
    }
  }
}

}  // namespace tessaly::graphics
