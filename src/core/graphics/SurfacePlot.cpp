#include "graphics/SurfacePlot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "graphics/EmfCanvas.h"
#include "graphics/SurfaceAxes.h"

namespace tessaly::graphics {
namespace {

constexpr Colour kOutline = 0x404040;
constexpr Colour kFrame = 0x909090;
// Room around the box for tick values and axis labels, in pixels; a small
// target gives a quarter of its side at most.
constexpr double kLabelRoom = 60;
// The data gives tick counts for x and y only; three marks read the bottom,
// middle and top of the vertical axis.
constexpr int kVerticalTicks = 3;
// A grid finer than this on either axis has quads too small for an outline
// to help: outlined in their own colour, they would only darken the picture.
constexpr std::size_t kFinestOutlinedGrid = 40;

// Lowers the minimum and raises the maximum by every finite value.
struct Extremes {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  void Take(double value) {
    if (!std::isfinite(value)) return;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  std::pair<double, double> OrZero() const {
    return low <= high ? std::pair{low, high} : std::pair{0.0, 0.0};
  }
};

// The unit vector from one screen point towards another; straight down when
// they coincide.
PointF Direction(PointF from, PointF to) {
  const double dx = to.x - from.x, dy = to.y - from.y, length = std::hypot(dx, dy);
  return length > 1e-9 ? PointF{dx / length, dy / length} : PointF{0, 1};
}

// The rows (or columns) of a grid of n points that are drawn: all of them,
// or on a finer grid as many as a picture can show, spread evenly from the
// first to the last. A simulation sampled at every step gives grids of a
// thousand points a side; their million quads would take seconds to paint
// and most would be smaller than a pixel.
std::vector<std::size_t> DrawnIndices(std::size_t n) {
  std::vector<std::size_t> indices;
  if (n <= kMostDrawnIntervals + 1) {
    for (std::size_t k = 0; k < n; ++k) indices.push_back(k);
    return indices;
  }
  for (std::size_t k = 0; k <= kMostDrawnIntervals; ++k) indices.push_back(k * (n - 1) / kMostDrawnIntervals);
  return indices;
}

// One quad of the grid as it lands on the screen.
struct ScreenQuad {
  std::vector<PointF> corners;
  double depth;
  int colour;
};

// The floor's corner furthest left on the screen carries the vertical axis,
// so that its values stand clear of the surface.
PointF LeftmostFloorCorner(const WorldBox& box, const SurfaceProjection& projection) {
  PointF best{box.xmin, box.ymin};
  double bestScreenX = std::numeric_limits<double>::infinity();
  for (double x : {box.xmin, box.xmax}) {
    for (double y : {box.ymin, box.ymax}) {
      const double screenX = projection.Project(x, y, box.zmin).screen.x;
      if (screenX < bestScreenX) {
        bestScreenX = screenX;
        best = {x, y};
      }
    }
  }
  return best;
}
}  // namespace

SurfaceRanges RangesOf(const SurfaceData& data) {
  Extremes x, y, z;
  for (double value : data.x) x.Take(value);
  for (double value : data.y) y.Take(value);
  for (const std::vector<double>& row : data.z) {
    for (double value : row) z.Take(value);
  }
  SurfaceRanges ranges;
  std::tie(ranges.xmin, ranges.xmax) = x.OrZero();
  std::tie(ranges.ymin, ranges.ymax) = y.OrZero();
  std::tie(ranges.zmin, ranges.zmax) = z.OrZero();
  return ranges;
}

WorldBox WorldBoxAround(const SurfaceRanges& ranges) {
  return {ranges.xmin - 0.1, ranges.xmax, ranges.ymin - 0.1, ranges.ymax, ranges.zmin, ranges.zmax};
}

const std::array<Colour, kPaletteSize>& SurfacePalette() {
  // 0x00BBGGRR
  static const std::array<Colour, kPaletteSize> palette = {
      0xCB9F74, 0xD8AD49, 0xE6C986, 0xF2E3C1, 0xDAF0C4, 0xA6E089,
      0x86D560, 0x65CFB5, 0x8DC5FC, 0x75D5FD, 0x78E1ED, 0xACEDF4,
  };
  return palette;
}

int ColourIndex(double z, double zmin, double zmax) {
  const double range = zmax - zmin;
  if (!(range >= kNarrowestRange) || !std::isfinite(z)) return 0;
  const double index = std::floor((z - zmin) * kPaletteSize / range);
  return static_cast<int>(std::clamp(index, 0.0, double{kPaletteSize - 1}));
}

SurfacePlot::SurfacePlot(SurfaceData data)
    : data_(std::move(data)), ranges_(RangesOf(data_)), box_(WorldBoxAround(ranges_)) {}

double SurfacePlot::Z(std::size_t i, std::size_t j) const {
  if (i >= data_.z.size() || j >= data_.z[i].size()) return std::numeric_limits<double>::quiet_NaN();
  return data_.z[i][j];
}

void SurfacePlot::Paint(Canvas& canvas, const RectF& target) const {
  canvas.SetPen(Pen{psClear, kWhite, 1});
  canvas.SetBrush(Brush{bsSolid, kWhite});
  canvas.Rectangle(target);
  const double room =
      std::min(kLabelRoom, std::min(target.right - target.left, target.bottom - target.top) / 4);
  const RectF inner{target.left + room, target.top + room, target.right - room, target.bottom - room};
  const SurfaceProjection projection(box_, viewpoint_, inner);
  PaintFloorAndVerticalAxis(canvas, projection);
  if (data_.x.size() >= 2 && data_.y.size() >= 2) {
    PaintSurface(canvas, projection);
  } else {
    PaintLine(canvas, projection);
  }
  PaintAxes(canvas, projection);
}

std::string SurfacePlot::Metafile(int width, int height, const TextMeasurer& measurer) const {
  EmfCanvas canvas(width, height, measurer);
  Paint(canvas, {0, 0, static_cast<double>(width), static_cast<double>(height)});
  return canvas.Bytes();
}

void SurfacePlot::PaintFloorAndVerticalAxis(Canvas& canvas, const SurfaceProjection& projection) const {
  canvas.SetPen(Pen{psSolid, kFrame, 1});
  canvas.SetBrush(Brush{bsClear, kWhite});
  std::vector<PointF> floor;
  for (auto [x, y] : {std::pair{box_.xmin, box_.ymin}, std::pair{box_.xmax, box_.ymin},
                      std::pair{box_.xmax, box_.ymax}, std::pair{box_.xmin, box_.ymax}}) {
    floor.push_back(projection.Project(x, y, box_.zmin).screen);
  }
  canvas.Polygon(floor);
  const PointF corner = LeftmostFloorCorner(box_, projection);
  canvas.Line(projection.Project(corner.x, corner.y, box_.zmin).screen,
              projection.Project(corner.x, corner.y, box_.zmax).screen);
}

void SurfacePlot::PaintSurface(Canvas& canvas, const SurfaceProjection& projection) const {
  const std::vector<std::size_t> rows = DrawnIndices(data_.x.size()), columns = DrawnIndices(data_.y.size());
  std::vector<ScreenQuad> quads;
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (std::size_t c = 0; c + 1 < columns.size(); ++c) {
      ScreenQuad quad{{}, 0, 0};
      double zSum = 0;
      bool finite = true;
      for (auto [dr, dc] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}}) {
        const std::size_t i = rows[r + dr], j = columns[c + dc];
        const double x = data_.x[i], y = data_.y[j], z = Z(i, j);
        finite = finite && std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
        const ProjectedPoint point = projection.Project(x, y, z);
        quad.corners.push_back(point.screen);
        quad.depth += point.depth / 4;
        zSum += z;
      }
      if (!finite) continue;
      quad.colour = ColourIndex(zSum / 4, ranges_.zmin, ranges_.zmax);
      quads.push_back(std::move(quad));
    }
  }
  // Painter's order: the farthest first, so that nearer quads cover it.
  std::stable_sort(quads.begin(), quads.end(),
                   [](const ScreenQuad& a, const ScreenQuad& b) { return a.depth < b.depth; });
  const bool fine = rows.size() > kFinestOutlinedGrid + 1 || columns.size() > kFinestOutlinedGrid + 1;
  canvas.SetPen(Pen{psSolid, kOutline, 1});
  if (!fill) canvas.SetBrush(Brush{bsClear, kWhite});
  for (const ScreenQuad& quad : quads) {
    if (fill) {
      const Colour colour = SurfacePalette()[quad.colour];
      if (fine) canvas.SetPen(Pen{psSolid, colour, 1});
      canvas.SetBrush(Brush{bsSolid, colour});
    }
    canvas.Polygon(quad.corners);
  }
}

// A grid of one row or one column has no quads: its points are joined by a
// line, so that the data still shows.
void SurfacePlot::PaintLine(Canvas& canvas, const SurfaceProjection& projection) const {
  const bool oneRow = data_.x.size() == 1;
  const std::size_t count = oneRow ? data_.y.size() : data_.x.size();
  canvas.SetPen(Pen{psSolid, kOutline, 2});
  std::vector<PointF> run;
  auto flush = [&] {
    if (run.size() >= 2) canvas.Polyline(run);
    run.clear();
  };
  for (std::size_t k = 0; k < count && !data_.x.empty() && !data_.y.empty(); ++k) {
    const std::size_t i = oneRow ? 0 : k, j = oneRow ? k : 0;
    const double x = data_.x[i], y = data_.y[j], z = Z(i, j);
    if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
      run.push_back(projection.Project(x, y, z).screen);
    } else {
      flush();
    }
  }
  flush();
}

// The x and y values go along the floor's edges nearer the viewer, outward
// from the floor's middle; the z values to the left of the vertical axis.
// Each axis's label lies beyond its values.
void SurfacePlot::PaintAxes(Canvas& canvas, const SurfaceProjection& projection) const {
  const double zFloor = box_.zmin;
  const PointF floorMiddle =
      projection.Project((box_.xmin + box_.xmax) / 2, (box_.ymin + box_.ymax) / 2, zFloor).screen;
  // A floor axis: its values run along the floor's edge nearer the viewer,
  // at the middle of the other coordinate's span.
  auto floorAxis = [&](bool alongX) {
    auto at = [&](double along, double across) {
      return alongX ? projection.Project(along, across, zFloor) : projection.Project(across, along, zFloor);
    };
    const double middle = alongX ? (box_.xmin + box_.xmax) / 2 : (box_.ymin + box_.ymax) / 2;
    const double acrossLow = alongX ? box_.ymin : box_.xmin;
    const double acrossHigh = alongX ? box_.ymax : box_.xmax;
    const double edge = at(middle, acrossLow).depth >= at(middle, acrossHigh).depth ? acrossLow : acrossHigh;
    const double low = alongX ? ranges_.xmin : ranges_.ymin;
    const double high = alongX ? ranges_.xmax : ranges_.ymax;
    AxisTexts axis;
    axis.labelAnchor = at(middle, edge).screen;
    axis.outward = axis.labelOutward = Direction(floorMiddle, axis.labelAnchor);
    axis.label = alongX ? data_.xLabel : data_.yLabel;
    for (double value : TickValues(low, high, alongX ? data_.xTicks : data_.yTicks)) {
      axis.ticks.push_back({at(value, edge).screen, TickText(value, low, high)});
    }
    return axis;
  };
  const AxisTexts x = floorAxis(true);
  const AxisTexts y = floorAxis(false);

  const PointF corner = LeftmostFloorCorner(box_, projection);
  AxisTexts z;
  z.outward = {-1, 0};
  z.labelAnchor = projection.Project(corner.x, corner.y, box_.zmax).screen;
  z.labelOutward = {0, -1};
  z.label = data_.zLabel;
  z.labelBeyondValues = false;
  for (double value : TickValues(ranges_.zmin, ranges_.zmax, kVerticalTicks)) {
    z.ticks.push_back(
        {projection.Project(corner.x, corner.y, value).screen, TickText(value, ranges_.zmin, ranges_.zmax)});
  }
  PaintAxisTexts(canvas, {x, y, z});
}

}  // namespace tessaly::graphics
