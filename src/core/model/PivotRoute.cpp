#include "model/PivotRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "formula/ExtendedArithmetic.h"
#include "model/CanvasView.h"

namespace tessaly::model {

using graphics::PointF;
using graphics::Region;

namespace {

// The bisection stops when the boundary is known to this many pixels.
constexpr double kClipPrecision = 0.05;
// More halvings than any pair of doubles needs to meet.
constexpr int kMostClipSteps = 2200;
// Coordinates beyond this many pixels are left to the search: there two
// neighbouring doubles may lie further apart than its precision.
constexpr double kLargestShortcutPixel = 1e6;
// How far inside its pixel's edges the border must cross for the search to
// end in that pixel: the search stops within kClipPrecision of the border,
// and a little more keeps the answer clear of rounding in the region tests.
constexpr double kShortcutMargin = kClipPrecision + 0.01;
// Half the side of the square around an inner point, half the width of the
// band along a segment, in pixels.
constexpr double kHandleHalf = 5;
constexpr double kBandHalf = 3;

double Distance(PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Whether Distance(a, b) > limit, without hypot where the squares decide:
// the bisection that clips every arc end asks this about ten times per end.
// The squared distance is off by a few parts in 10^16 at most, so outside a
// band of a part in 10^9 around the squared limit its answer is hypot's;
// inside the band hypot itself is asked.
bool FartherApartThan(PointF a, PointF b, double limit) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy, squaredLimit = limit * limit;
  if (squared > squaredLimit * (1 + 1e-9)) return true;
  if (squared < squaredLimit * (1 - 1e-9)) return false;
  return std::hypot(dx, dy) > limit;
}
PointF Midpoint(PointF a, PointF b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
double RoundPixel(double v) { return static_cast<double>(formula::RoundHalfEven(v)); }

// Whether the region holds the exact point p. A region holds a pixel when it
// holds the pixel's centre, so the pixel whose centre is p answers for p.
bool Holds(const Region& region, PointF p) { return region.Contains(p.x - 0.5, p.y - 0.5); }

// The square around an inner point of the route, at `at` in pixels, as a box
// and as a region.
graphics::RectF HandleBox(PointF at) {
  return {at.x - kHandleHalf, at.y - kHandleHalf, at.x + kHandleHalf, at.y + kHandleHalf};
}
Region HandleSquare(PointF at) {
  const graphics::RectF box = HandleBox(at);
  return Region::Rectangle(box.left, box.top, box.right, box.bottom);
}

PointF Pixel(const CanvasView& view, const TPivotPoint& point) {
  return {view.ToPixelX(point.X), view.ToPixelY(point.Y)};
}

std::ptrdiff_t IndexOf(const PivotPoints& points, const TPivotPoint& point) {
  const auto found = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.get() == &point; });
  return found == points.end() ? -1 : found - points.begin();
}

}  // namespace

TPivotPoint* InnerPointAtPixel(const PivotPoints& points, double x, double y) {
  if (points.size() < 3) return nullptr;
  const double px = RoundPixel(x), py = RoundPixel(y);
  for (std::size_t i = points.size() - 2; i >= 1; --i) {
    if (points[i]->handle.Contains(px, py)) return points[i].get();
  }
  return nullptr;
}

void BendAtHandle(PivotPoints& points, TPivotPoint& handle, PointF at) {
  const std::ptrdiff_t index = IndexOf(points, handle);
  if (index < 0 || handle.Stationar) return;
  TKelObject& link = handle.Link();
  points.insert(points.begin() + index + 1, std::make_unique<TPivotPoint>(link, at.x, at.y, false));
  points.insert(points.begin() + index, std::make_unique<TPivotPoint>(link, at.x, at.y, false));
  handle.Stationar = true;
}

bool StraightenAtCorner(PivotPoints& points, TPivotPoint& corner) {
  const std::ptrdiff_t index = IndexOf(points, corner);
  const auto last = static_cast<std::ptrdiff_t>(points.size()) - 1;
  if (!corner.Stationar || index < 2 || index > last - 2) return false;
  if (points[static_cast<std::size_t>(index - 1)]->Stationar || points[static_cast<std::size_t>(index + 1)]->Stationar) {
    return false;
  }
  points.erase(points.begin() + index + 1);
  points.erase(points.begin() + index - 1);
  corner.Stationar = false;
  return true;
}

void MoveHandlesToMidpoints(PivotPoints& points, const TPivotPoint* held) {
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    TPivotPoint& handle = *points[i];
    if (handle.Stationar || &handle == held) continue;
    handle.X = (points[i - 1]->X + points[i + 1]->X) / 2;
    handle.Y = (points[i - 1]->Y + points[i + 1]->Y) / 2;
  }
}

const TPivotPoint& CornerAfterStart(const PivotPoints& points) {
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (points[i]->Stationar) return *points[i];
  }
  return *points.back();
}

const TPivotPoint& CornerBeforeEnd(const PivotPoints& points) {
  for (std::size_t i = points.size() - 1; i-- > 0;) {
    if (points[i]->Stationar) return *points[i];
  }
  return *points.front();
}

namespace {

// The border search: halves the segment from `inside` (held by the region)
// to `outside` (not held) until its ends lie within kClipPrecision, and
// returns the last midpoint. `holds(midpoint, t)` says whether the region
// holds a midpoint, t being where it lies along the first segment (0 at
// `inside`, 1 at `outside`); the halvings keep t exact.
template <class HoldsMidpoint>
PointF SearchBorder(PointF inside, PointF outside, HoldsMidpoint&& holds) {
  double insideAt = 0, outsideAt = 1;
  // Far from the origin two neighbouring doubles can lie further apart than
  // the precision; the search then ends when the midpoint no longer moves.
  PointF middle;
  for (int step = 0; step < kMostClipSteps; ++step) {
    middle = Midpoint(inside, outside);
    const double at = (insideAt + outsideAt) / 2;
    const bool held = holds(middle, at);
    PointF& replaced = held ? inside : outside;
    (held ? insideAt : outsideAt) = at;
    const bool moved = middle.x != replaced.x || middle.y != replaced.y;
    replaced = middle;
    if (!moved || !FartherApartThan(inside, outside, kClipPrecision)) break;
  }
  return middle;
}

void PutEndAt(const CanvasView& view, TPivotPoint& end, PointF pixel) {
  end.X = view.ToModelX(RoundPixel(pixel.x));
  end.Y = view.ToModelY(RoundPixel(pixel.y));
}

}  // namespace

void ClipRouteEnd(const CanvasView& view, const Region* region, TPivotPoint& end, const TPivotPoint& corner) {
  if (region == nullptr) return;
  const PointF inside = Pixel(view, end), outside = Pixel(view, corner);
  if (!Holds(*region, inside) || Holds(*region, outside)) return;
  PutEndAt(view, end, SearchBorder(inside, outside, [region](PointF middle, double) { return Holds(*region, middle); }));
}

namespace {

// The parameters t (0 at `from`, 1 at `to`) between which the segment's
// coordinate from + t (to - from) stays within `half` of `centre`; empty
// (low > high) when it never does.
struct Span {
  double low = 0;
  double high = 1;
};

Span WithinOf(double from, double to, double centre, double half) {
  const double delta = to - from;
  if (delta == 0) return std::abs(from - centre) <= half ? Span{} : Span{1, 0};
  const double a = (centre - half - from) / delta, b = (centre + half - from) / delta;
  return {std::min(a, b), std::max(a, b)};
}

PointF PartWay(PointF from, PointF to, double t) { return {from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)}; }

bool Small(PointF p) { return std::abs(p.x) < kLargestShortcutPixel && std::abs(p.y) < kLargestShortcutPixel; }

// The whole pixel nearest a guess, halves away from zero: which way a half
// goes does not matter for a guess, which is proved before it is used. For
// values that are Small.
double NearPixel(double v) { return static_cast<double>(static_cast<long long>(v + (v < 0 ? -0.5 : 0.5))); }

// Whether the search from `inside` towards `outside` would end in the pixel
// `target`: in a convex region the border crosses the segment once, and the
// search ends within kClipPrecision of that crossing. When the segment's
// stretch that keeps a margin inside the target pixel starts inside the
// region and ends outside it, the crossing lies on that stretch, and every
// point within kClipPrecision of it rounds to the target.
bool SearchEndsIn(const Region& region, PointF inside, PointF outside, PointF target) {
  if (!Small(inside) || !Small(outside) || !Small(target)) return false;
  const double half = 0.5 - kShortcutMargin;
  const Span x = WithinOf(inside.x, outside.x, target.x, half);
  const Span y = WithinOf(inside.y, outside.y, target.y, half);
  const double low = std::max({x.low, y.low, 0.0}), high = std::min({x.high, y.high, 1.0});
  if (!(low < high)) return false;
  // The far end first: a wrong guess mostly lies inside the region.
  return !Holds(region, PartWay(inside, outside, high)) && Holds(region, PartWay(inside, outside, low));
}

// Where the segment from `inside` towards `outside` leaves the ellipse that
// fills the box (a place's region is one), and where it leaves the box itself
// (an upright transition's region is one), as parameters along the segment:
// guesses, each tested before use; 0 when there is none.
// Being guesses, they are worked out with as few divisions as may be: every
// arc end of a net asks for them.
double EllipseExit(const graphics::RectF& box, PointF inside, PointF outside) {
  const double rx = (box.right - box.left) / 2, ry = (box.bottom - box.top) / 2;
  if (rx <= 0 || ry <= 0) return 0;
  // The ellipse is (x/rx)^2 + (y/ry)^2 = 1 around its centre; both sides are
  // multiplied by rx^2 ry^2.
  const double wx = ry * ry, wy = rx * rx;
  const double ux = inside.x - (box.left + rx), uy = inside.y - (box.top + ry);
  const double vx = outside.x - inside.x, vy = outside.y - inside.y;
  const double a = wx * vx * vx + wy * vy * vy, b = wx * ux * vx + wy * uy * vy;
  const double c = wx * ux * ux + wy * uy * uy - wx * wy;
  const double discriminant = b * b - a * c;
  if (a == 0 || discriminant < 0) return 0;
  return (-b + std::sqrt(discriminant)) / a;
}

double BoxExit(const graphics::RectF& box, PointF inside, PointF outside) {
  const auto leaving = [](double from, double to, double low, double high) {
    if (to > from) return (high - from) / (to - from);
    if (to < from) return (low - from) / (to - from);
    return std::numeric_limits<double>::infinity();
  };
  const double t = std::min(leaving(inside.x, outside.x, box.left, box.right),
                            leaving(inside.y, outside.y, box.top, box.bottom));
  return std::isfinite(t) ? t : 0;
}

// Half the width, in pixels, of the stretch around a guessed crossing that
// is tested to prove the crossing on it; and how far from that stretch a
// midpoint must lie, in pixels, to be placed by the proof alone, clear of
// rounding in the region tests.
constexpr double kBracketHalf = 0.001;
constexpr double kBracketMargin = 0.001;

// The border search for a convex region whose border is proved to cross the
// segment near the parameter `guess`: the region holds a point of the stretch
// just before it and not one just after it. Convexity then decides every
// midpoint away from that stretch (the region holds those before it and none
// after it), so only the last few midpoints are tested, and the search ends
// where the plain search ends. False, with the end untouched, when the proof
// fails.
bool SearchBorderNear(const CanvasView& view, const Region& region, TPivotPoint& end, PointF inside,
                      PointF outside, double guess) {
  const double length = Distance(inside, outside);
  if (!(length > 0) || !Small(inside) || !Small(outside)) return false;
  const double heldUpTo = guess - kBracketHalf / length, freeFrom = guess + kBracketHalf / length;
  if (!(heldUpTo > 0 && freeFrom < 1)) return false;
  if (Holds(region, PartWay(inside, outside, freeFrom)) || !Holds(region, PartWay(inside, outside, heldUpTo))) {
    return false;
  }
  const double margin = kBracketMargin / length;
  PutEndAt(view, end, SearchBorder(inside, outside, [&](PointF middle, double at) {
             if (at < heldUpTo - margin) return true;
             if (at > freeFrom + margin) return false;
             return Holds(region, middle);
           }));
  return true;
}

}  // namespace

void ClipRouteEndOnConvex(const CanvasView& view, const Region* region, TPivotPoint& end, const TPivotPoint& corner,
                          PointF before) {
  if (region == nullptr) return;
  const PointF inside = Pixel(view, end), outside = Pixel(view, corner);
  // With the centre inside, a proof that the border crosses the segment also
  // proves the corner outside: in a convex region a corner inside would keep
  // the whole segment inside.
  if (!Holds(*region, inside)) return;
  const graphics::RectF box = region->BoundingBox();
  const auto landed = [&](PointF guess) {
    if (!Small(guess)) return false;
    const PointF target{NearPixel(guess.x), NearPixel(guess.y)};
    if (!SearchEndsIn(*region, inside, outside, target)) return false;
    end.X = view.ToModelX(target.x);
    end.Y = view.ToModelY(target.y);
    return true;
  };
  if (landed(before)) return;
  // Each guess is worked out only when the ones before it failed.
  const double onEllipse = EllipseExit(box, inside, outside);
  if (landed(PartWay(inside, outside, onEllipse))) return;
  const double onBox = BoxExit(box, inside, outside);
  if (landed(PartWay(inside, outside, onBox))) return;
  // The border crosses near a pixel's edge: the search must settle the pixel.
  if (SearchBorderNear(view, *region, end, inside, outside, onEllipse) ||
      SearchBorderNear(view, *region, end, inside, outside, onBox)) {
    return;
  }
  ClipRouteEnd(view, region, end, corner);
}

void PlaceHandles(const CanvasView& view, PivotPoints& points, std::vector<PointF>& pixels) {
  pixels.clear();
  pixels.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointF at = Pixel(view, *points[i]);
    const bool inner = i > 0 && i + 1 < points.size();
    points[i]->handle = inner ? HandleBox(at) : graphics::RectF{};
    pixels.push_back(at);
  }
}

// Segments of zero length (a corner dropped onto its neighbour) have no
// direction and add nothing, neither band nor length.
Region RegionAlong(const std::vector<PointF>& pixels, double& length) {
  Region region;
  length = 1;
  for (std::size_t i = 1; i + 1 < pixels.size(); ++i) region = Region::Union(region, HandleSquare(pixels[i]));
  for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
    const PointF a = pixels[i], b = pixels[i + 1];
    const double segment = Distance(a, b);
    if (segment == 0) continue;
    length += segment;
    const double nx = -(b.y - a.y) / segment * kBandHalf, ny = (b.x - a.x) / segment * kBandHalf;
    region = Region::Union(
        region,
        Region::Polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
  }
  return region;
}

Region BuildRouteRegion(const CanvasView& view, PivotPoints& points, double& length) {
  std::vector<PointF> pixels;
  PlaceHandles(view, points, pixels);
  return RegionAlong(pixels, length);
}

graphics::RectF RouteBounds(const PivotPoints& points) {
  graphics::RectF box{9999999, 9999999, 0, 0};
  for (std::size_t i = 1; i < points.size(); ++i) {
    box.left = std::min(box.left, points[i]->X);
    box.top = std::min(box.top, points[i]->Y);
    box.right = std::max(box.right, points[i]->X);
    box.bottom = std::max(box.bottom, points[i]->Y);
  }
  return box;
}

void MoveRoute(PivotPoints& points, double dx, double dy) {
  for (const auto& point : points) {
    point->X += dx;
    point->Y += dy;
  }
}

void SaveRoute(PivotPoints& points) {
  for (const auto& point : points) {
    point->SavedX = point->X;
    point->SavedY = point->Y;
  }
}

void RestoreRoute(PivotPoints& points) {
  for (const auto& point : points) {
    point->X = point->SavedX;
    point->Y = point->SavedY;
  }
}

}  // namespace tessaly::model
