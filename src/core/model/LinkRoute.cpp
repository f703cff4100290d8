// The route of an arc: its pivot points, how the user draws and bends it, and
// how Refresh lays it out between its ends and builds its hit region.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"
#include "model/Links.h"

namespace tessaly::model {

using graphics::PointF;
using graphics::Region;

namespace {

// The bisection stops when the boundary is known to this many pixels.
constexpr double kClipPrecision = 0.05;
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

// The square around an inner point of the route, at `at` in pixels.
Region HandleSquare(PointF at) {
  return Region::Rectangle(at.x - kHandleHalf, at.y - kHandleHalf, at.x + kHandleHalf, at.y + kHandleHalf);
}

}  // namespace

// --- points

TPivotPoint* TclsLink::FirstPoint() const { return points_.empty() ? nullptr : points_.front().get(); }

TPivotPoint* TclsLink::LastPoint() const { return points_.size() > 1 ? points_.back().get() : nullptr; }

TPivotPoint* TclsLink::PointAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= points_.size()) return nullptr;
  return points_[static_cast<std::size_t>(index)].get();
}

TPivotPoint* TclsLink::PointAtPixel(double x, double y) const {
  if (points_.size() < 3) return nullptr;
  const double px = RoundPixel(x), py = RoundPixel(y);
  for (std::size_t i = points_.size() - 2; i >= 1; --i) {
    if (points_[i]->handle.Contains(px, py)) return points_[i].get();
  }
  return nullptr;
}

void TclsLink::ClearPoints() {
  grabbed_ = nullptr;
  points_.clear();
}

void TclsLink::AddPoint(double x, double y, bool stationar) {
  points_.push_back(std::make_unique<TPivotPoint>(*this, x, y, stationar));
}

int TclsLink::IndexOf(const TPivotPoint* point) const {
  for (std::size_t i = 0; i < points_.size(); ++i) {
    if (points_[i].get() == point) return static_cast<int>(i);
  }
  return -1;
}

PointF TclsLink::Pixel(const TPivotPoint& point) const {
  return {Document().ToPixelX(point.X), Document().ToPixelY(point.Y)};
}

PointF TclsLink::SnappedModel(double x, double y) const {
  return {Document().Snap(Document().ToModelX(x)), Document().Snap(Document().ToModelY(y))};
}

// --- geometry shared with the base

void TclsLink::MoveBy(double dx, double dy) {
  TKelObject::MoveBy(dx, dy);
  for (const auto& point : points_) {
    point->X += dx;
    point->Y += dy;
  }
}

void TclsLink::SavePosition() {
  TKelObject::SavePosition();
  for (const auto& point : points_) {
    point->SavedX = point->X;
    point->SavedY = point->Y;
  }
}

void TclsLink::RestorePosition() {
  TKelObject::RestorePosition();
  for (const auto& point : points_) {
    point->X = point->SavedX;
    point->Y = point->SavedY;
  }
}

// --- drawing a new arc

bool TclsLink::PlaceAt(double x, double y) {
  TKelNode* node = JoinableNode(Document().ObjectAt(x, y));
  if (node == nullptr) return true;
  const std::string message = TestStart(node);
  if (!message.empty()) {
    Document().ShowError(message);
    return true;
  }
  AttachEnd(source_, node);
  ClearPoints();
  const PointF centre = node->PixelCentre();
  const double modelX = Document().ToModelX(x), modelY = Document().ToModelY(y);
  AddPoint(Document().ToModelX(centre.x), Document().ToModelY(centre.y), true);
  AddPoint(modelX, modelY, false);
  AddPoint(modelX, modelY, true);
  SetFlag(sfDirty);
  return false;
}

void TclsLink::MouseDown(int button, double x, double y) {
  if (HasFlag(sfPending)) {
    // A right click discards the pending arc; the canvas does that.
    if (button == 0) PendingClick(x, y);
    return;
  }
  if (button == 0) GrabPoint(x, y);
  if (button == 1) RemoveBend(x, y);
}

void TclsLink::MouseMove(double x, double y) {
  if (HasFlag(sfPending)) {
    if (source_ == nullptr || points_.size() < 2) return;
    const PointF at = SnappedModel(x, y);
    points_.back()->X = at.x;
    points_.back()->Y = at.y;
    SetFlag(sfDirty);
    SelectUnderLastPoint();
    Document().Refresh();
    return;
  }
  if (grabbed_ == nullptr) return;
  const PointF at = SnappedModel(x, y);
  grabbed_->X = at.x;
  grabbed_->Y = at.y;
  Changed();
}

void TclsLink::MouseUp(int button, double x, double y) {
  if (button == 0 && grabbed_ != nullptr) ReleasePoint(x, y);
}

// The place or transition under the end being drawn is shown selected, so
// that the user sees where the arc would end.
void TclsLink::SelectUnderLastPoint() {
  const PointF end = Pixel(*points_.back());
  TKelObject* object = Document().ObjectAt(end.x, end.y);
  if (object == nullptr) {
    Document().ClearSelection();
    return;
  }
  TKelNode* node = JoinableNode(object);
  if (node != nullptr && node != source_ && !Document().IsSelected(*node)) Document().SelectOnly(node);
}

void TclsLink::PendingClick(double x, double y) {
  if (source_ == nullptr || points_.size() < 2) return;
  TKelObject* object = Document().ObjectAt(x, y);
  if (object == nullptr) {
    AddBend(x, y);
    return;
  }
  TKelNode* node = JoinableNode(object);
  if (node == nullptr || node == source_) return;
  const std::string message = TestEnd(node);
  if (!message.empty()) {
    // The arc stays pending: the user may end it elsewhere.
    Document().ShowError(message);
    return;
  }
  AttachEnd(destination_, node);
  const PointF centre = node->PixelCentre();
  points_.back()->X = Document().ToModelX(centre.x);
  points_.back()->Y = Document().ToModelY(centre.y);
  ClearFlag(sfPending);
  if (Document().CaptureObject() == this) Document().SetCapture(nullptr);
  Changed();
}

// The end drawn so far becomes a corner; a new handle and a new end, which
// goes on following the pointer, start at the click.
void TclsLink::AddBend(double x, double y) {
  const PointF at = SnappedModel(x, y);
  AddPoint(at.x, at.y, false);
  AddPoint(at.x, at.y, true);
  Changed();
}

// --- editing the route of a complete arc

void TclsLink::GrabPoint(double x, double y) {
  grabbed_ = PointAtPixel(x, y);
  if (grabbed_ == nullptr) return;
  Document().SetCapture(this);
  const PointF at = SnappedModel(x, y);
  grabX_ = at.x;
  grabY_ = at.y;
}

// A handle dragged away from where it was picked up bends the segment there:
// it becomes a corner with a new handle on either side.
void TclsLink::ReleasePoint(double x, double y) {
  const PointF at = SnappedModel(x, y);
  const bool moved = at.x != grabX_ || at.y != grabY_;
  if (!grabbed_->Stationar && moved) {
    const auto index = static_cast<std::ptrdiff_t>(IndexOf(grabbed_));
    points_.insert(points_.begin() + index + 1, std::make_unique<TPivotPoint>(*this, at.x, at.y, false));
    points_.insert(points_.begin() + index, std::make_unique<TPivotPoint>(*this, at.x, at.y, false));
    grabbed_->Stationar = true;
  }
  grabbed_ = nullptr;
  if (Document().CaptureObject() == this) Document().SetCapture(nullptr);
  Changed();
}

// A right click on a corner straightens the route there: the corner's two
// handles go and the corner becomes the handle of the joined segment.
void TclsLink::RemoveBend(double x, double y) {
  TPivotPoint* corner = PointAtPixel(x, y);
  if (corner == nullptr || !corner->Stationar) return;
  const int index = IndexOf(corner);
  const int last = static_cast<int>(points_.size()) - 1;
  if (index < 2 || index > last - 2) return;
  TPivotPoint& before = *points_[static_cast<std::size_t>(index - 1)];
  TPivotPoint& after = *points_[static_cast<std::size_t>(index + 1)];
  if (before.Stationar || after.Stationar) return;
  points_.erase(points_.begin() + index + 1);
  points_.erase(points_.begin() + index - 1);
  corner->Stationar = false;
  Changed();
}

// --- routing

void TclsLink::Refresh() {
  ClearFlag(sfDirty);
  PlaceEndsAtCentres();
  MoveHandlesToMidpoints();
  if (!HasFlag(sfPending)) {
    ClipAtSource();
    ClipAtDestination();
    MoveHandlesToMidpoints();
    KeepRoutedShape();
  }
  UpdateBoundsFromPoints();
}

void TclsLink::PlaceEndsAtCentres() {
  if (source_ == nullptr || destination_ == nullptr) return;
  // An arc joined by program, or read without points, gets the straight route.
  if (points_.size() < 2) {
    ClearPoints();
    AddPoint(0, 0, true);
    AddPoint(0, 0, false);
    AddPoint(0, 0, true);
  }
  const PointF from = source_->PixelCentre(), to = destination_->PixelCentre();
  points_.front()->X = Document().ToModelX(from.x);
  points_.front()->Y = Document().ToModelY(from.y);
  points_.back()->X = Document().ToModelX(to.x);
  points_.back()->Y = Document().ToModelY(to.y);
}

void TclsLink::MoveHandlesToMidpoints() {
  for (std::size_t i = 1; i + 1 < points_.size(); ++i) {
    TPivotPoint& handle = *points_[i];
    if (handle.Stationar || &handle == grabbed_) continue;
    handle.X = (points_[i - 1]->X + points_[i + 1]->X) / 2;
    handle.Y = (points_[i - 1]->Y + points_[i + 1]->Y) / 2;
  }
}

void TclsLink::ClipAtSource() {
  if (source_ == nullptr || points_.size() < 2) return;
  const TPivotPoint* corner = points_.back().get();
  for (std::size_t i = 1; i < points_.size(); ++i) {
    if (points_[i]->Stationar) {
      corner = points_[i].get();
      break;
    }
  }
  ClipEnd(*source_, *points_.front(), *corner);
}

void TclsLink::ClipAtDestination() {
  if (destination_ == nullptr || points_.size() < 3) return;
  const TPivotPoint* corner = points_.front().get();
  for (std::size_t i = points_.size() - 1; i-- > 0;) {
    if (points_[i]->Stationar) {
      corner = points_[i].get();
      break;
    }
  }
  ClipEnd(*destination_, *points_.back(), *corner);
}

// Moves the end from the object's centre to where the segment towards the
// corner leaves the object's hit region. When the corner lies inside the
// object too there is no crossing to find: the end stays at the centre.
void TclsLink::ClipEnd(const TKelNode& node, TPivotPoint& end, const TPivotPoint& corner) {
  const Region* region = node.GetRegion();
  if (region == nullptr) return;
  PointF inside = Pixel(end), outside = Pixel(corner);
  if (!Holds(*region, inside) || Holds(*region, outside)) return;
  PointF middle;
  do {
    middle = Midpoint(inside, outside);
    (Holds(*region, middle) ? inside : outside) = middle;
  } while (FartherApartThan(inside, outside, kClipPrecision));
  end.X = Document().ToModelX(RoundPixel(middle.x));
  end.Y = Document().ToModelY(RoundPixel(middle.y));
}

// Every inner point gets its handle now, since route editing looks for the
// point under the pointer by them; the region and the length wait for their
// first use.
void TclsLink::KeepRoutedShape() {
  routedPixels_.clear();
  routedPixels_.reserve(points_.size());
  for (std::size_t i = 0; i < points_.size(); ++i) {
    const PointF at = Pixel(*points_[i]);
    const bool inner = i > 0 && i + 1 < points_.size();
    points_[i]->handle = inner ? HandleSquare(at) : Region();
    routedPixels_.push_back(at);
  }
  regionOutdated_ = true;
}

const Region* TclsLink::GetRegion() const {
  BuildRegion();
  return region_.IsEmpty() ? nullptr : &region_;
}

double TclsLink::PathLength() const {
  BuildRegion();
  return pathLength_;
}

// The hit region and the path length of the route as the last routing left
// it, when they are not built yet. The region is a square on every inner
// point (its handle) and a band along every segment. Segments of zero length
// (a corner dropped onto its neighbour) have no direction and add nothing,
// neither band nor length.
void TclsLink::BuildRegion() const {
  if (!regionOutdated_) return;
  regionOutdated_ = false;
  const std::vector<PointF>& pixels = routedPixels_;
  region_ = Region();
  pathLength_ = 1;
  for (std::size_t i = 1; i + 1 < pixels.size(); ++i) region_ = Region::Union(region_, HandleSquare(pixels[i]));
  for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
    const PointF a = pixels[i], b = pixels[i + 1];
    const double length = Distance(a, b);
    if (length == 0) continue;
    pathLength_ += length;
    const double nx = -(b.y - a.y) / length * kBandHalf, ny = (b.x - a.x) / length * kBandHalf;
    region_ = Region::Union(
        region_,
        Region::Polygon(
            {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}));
  }
}

// The arc's rectangle, for the picture extent and the file: the box of every
// point but the first, in model units.
void TclsLink::UpdateBoundsFromPoints() {
  if (points_.size() < 2) return;
  double left = 9999999, top = 9999999, right = 0, bottom = 0;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    left = std::min(left, points_[i]->X);
    top = std::min(top, points_[i]->Y);
    right = std::max(right, points_[i]->X);
    bottom = std::max(bottom, points_[i]->Y);
  }
  StoreBounds(left, top, right - left, bottom - top);
}

}  // namespace tessaly::model
