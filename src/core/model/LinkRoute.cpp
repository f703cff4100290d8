// The route of an arc: its pivot points, how the user draws and bends it, and
// how Refresh lays it out between its ends and builds its hit region.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/PivotRoute.h"

namespace tessaly::model {

using graphics::PointF;
using graphics::Region;

// --- points

TPivotPoint* TclsLink::FirstPoint() const { return points_.empty() ? nullptr : points_.front().get(); }

TPivotPoint* TclsLink::LastPoint() const { return points_.size() > 1 ? points_.back().get() : nullptr; }

TPivotPoint* TclsLink::PointAt(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= points_.size()) return nullptr;
  return points_[static_cast<std::size_t>(index)].get();
}

TPivotPoint* TclsLink::PointAtPixel(double x, double y) const { return InnerPointAtPixel(points_, x, y); }

void TclsLink::ClearPoints() {
  grabbed_ = nullptr;
  points_.clear();
}

void TclsLink::AddPoint(double x, double y, bool stationar) {
  points_.push_back(std::make_unique<TPivotPoint>(*this, x, y, stationar));
}

PointF TclsLink::Pixel(const TPivotPoint& point) const {
  return {View().ToPixelX(point.X), View().ToPixelY(point.Y)};
}

PointF TclsLink::SnappedModel(double x, double y) const {
  return {View().Snap(View().ToModelX(x)), View().Snap(View().ToModelY(y))};
}

// --- geometry shared with the base

void TclsLink::MoveBy(double dx, double dy) {
  TKelObject::MoveBy(dx, dy);
  MoveRoute(points_, dx, dy);
}

void TclsLink::SavePosition() {
  TKelObject::SavePosition();
  SaveRoute(points_);
}

void TclsLink::RestorePosition() {
  TKelObject::RestorePosition();
  RestoreRoute(points_);
}

// --- drawing a new arc

bool TclsLink::PlaceAt(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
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
  const double modelX = View().ToModelX(x), modelY = View().ToModelY(y);
  AddPoint(View().ToModelX(centre.x), View().ToModelY(centre.y), true);
  AddPoint(modelX, modelY, false);
  AddPoint(modelX, modelY, true);
  SetFlag(sfDirty);
  return false;
}

void TclsLink::MouseDown(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
  if (HasFlag(sfPending)) {
    // A right click discards the pending arc; the canvas does that.
    if (event.button == MouseButton::Left) PendingClick(x, y);
    return;
  }
  if (event.button == MouseButton::Left) GrabPoint(x, y);
  if (event.button == MouseButton::Right) RemoveBend(x, y);
}

void TclsLink::MouseMove(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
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

void TclsLink::MouseUp(const CanvasEvent& event) {
  if (event.button == MouseButton::Left && grabbed_ != nullptr) ReleasePoint(event.X(), event.Y());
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
  points_.back()->X = View().ToModelX(centre.x);
  points_.back()->Y = View().ToModelY(centre.y);
  ClearFlag(sfPending);
  if (View().CaptureObject() == this) View().SetCapture(nullptr);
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
  View().SetCapture(this);
  const PointF at = SnappedModel(x, y);
  grabX_ = at.x;
  grabY_ = at.y;
}

// A handle dragged away from where it was picked up bends the segment there:
// it becomes a corner with a new handle on either side.
void TclsLink::ReleasePoint(double x, double y) {
  const PointF at = SnappedModel(x, y);
  if (at.x != grabX_ || at.y != grabY_) BendAtHandle(points_, *grabbed_, at);
  grabbed_ = nullptr;
  if (View().CaptureObject() == this) View().SetCapture(nullptr);
  Changed();
}

// A right click on a corner straightens the route there: the corner's two
// handles go and the corner becomes the handle of the joined segment.
void TclsLink::RemoveBend(double x, double y) {
  TPivotPoint* corner = PointAtPixel(x, y);
  if (corner != nullptr && StraightenAtCorner(points_, *corner)) Changed();
}

// --- routing

void TclsLink::Refresh() {
  ClearFlag(sfDirty);
  // An end mostly stays where the last routing, or the file, put it.
  const PointF sourceBefore = points_.empty() ? PointF{} : Pixel(*points_.front());
  const PointF destinationBefore = points_.empty() ? PointF{} : Pixel(*points_.back());
  PlaceEndsAtCentres();
  MoveHandlesToMidpoints();
  if (!HasFlag(sfPending)) {
    ClipAtSource(sourceBefore);
    ClipAtDestination(destinationBefore);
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
  points_.front()->X = View().ToModelX(from.x);
  points_.front()->Y = View().ToModelY(from.y);
  points_.back()->X = View().ToModelX(to.x);
  points_.back()->Y = View().ToModelY(to.y);
}

void TclsLink::MoveHandlesToMidpoints() { model::MoveHandlesToMidpoints(points_, grabbed_); }

// The ends lie on places and transitions, whose regions are convex.
void TclsLink::ClipAtSource(PointF before) {
  if (source_ == nullptr || points_.size() < 2) return;
  ClipRouteEndOnConvex(View(), source_->GetRegion(), *points_.front(), CornerAfterStart(points_), before);
}

void TclsLink::ClipAtDestination(PointF before) {
  if (destination_ == nullptr || points_.size() < 3) return;
  ClipRouteEndOnConvex(View(), destination_->GetRegion(), *points_.back(), CornerBeforeEnd(points_), before);
}

// Every inner point gets its handle now, since route editing looks for the
// point under the pointer by them; the region and the length wait for their
// first use.
void TclsLink::KeepRoutedShape() {
  PlaceHandles(View(), points_, routedPixels_);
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

// The hit region (a square on every inner point and a band along every
// segment) and the path length of the route as the last routing left it,
// when they are not built yet.
void TclsLink::BuildRegion() const {
  if (!regionOutdated_) return;
  regionOutdated_ = false;
  region_ = RegionAlong(routedPixels_, pathLength_);
}

// The arc's rectangle, for the picture extent and the file: the box of every
// point but the first, in model units.
void TclsLink::UpdateBoundsFromPoints() {
  if (points_.size() < 2) return;
  const graphics::RectF box = RouteBounds(points_);
  StoreBounds(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

}  // namespace tessaly::model
