// Editing the drawing aids with the mouse: frames and shapes are resized by
// the handle at their bottom-right corner, lines by dragging either end. A
// press in a handle captures the mouse until the release.

#include "model/Annotations.h"
#include "model/KelDesigner.h"

namespace tessaly::model {
namespace {

// The pointer on the grid, in model units.
double SnappedX(const CanvasView& view, double x) { return view.Snap(view.ToModelX(x)); }
double SnappedY(const CanvasView& view, double y) { return view.Snap(view.ToModelY(y)); }

// A left press in the handle starts a resize and takes the mouse.
void StartResize(TKelObject& object, const graphics::Region& handle, const CanvasEvent& event, bool& resizing) {
  if (event.button != MouseButton::Left || !handle.Contains(event.X(), event.Y())) return;
  resizing = true;
  object.View().SetCapture(&object);
}

void EndResize(TKelObject& object, bool& resizing) {
  if (!resizing) return;
  resizing = false;
  object.View().SetCapture(nullptr);
}

}  // namespace

void TclsFrame::MouseDown(const CanvasEvent& event) { StartResize(*this, HandleRegion(), event, resizing_); }

void TclsFrame::MouseMove(const CanvasEvent& event) {
  if (!resizing_) return;
  SetBounds(Left(), Top(), SnappedX(View(), event.X()) - Left() + 1, SnappedY(View(), event.Y()) - Top() + 1);
  Document().Refresh();
}

void TclsFrame::MouseUp(const CanvasEvent&) { EndResize(*this, resizing_); }

void TclsShape::MouseDown(const CanvasEvent& event) { StartResize(*this, HandleRegion(), event, resizing_); }

// The new corner is the pointer's place on the grid; the connectors joined
// to the shape follow (SetBounds marks them).
void TclsShape::MouseMove(const CanvasEvent& event) {
  if (!resizing_) return;
  SetBounds(Left(), Top(), SnappedX(View(), event.X()) - Left(), SnappedY(View(), event.Y()) - Top());
  Document().Refresh();
}

void TclsShape::MouseUp(const CanvasEvent&) { EndResize(*this, resizing_); }

void TclsLine::MouseDown(const CanvasEvent& event) {
  if (event.button != MouseButton::Left) return;
  const double x = event.X(), y = event.Y();
  if (EndHandle().Contains(x, y)) {
    dragged_ = Dragged::End;
  } else if (StartHandle().Contains(x, y)) {
    dragged_ = Dragged::Start;
    fixedX_ = Left() + Width();
    fixedY_ = Top() + Height();
  } else {
    return;
  }
  View().SetCapture(this);
}

void TclsLine::MouseMove(const CanvasEvent& event) {
  if (dragged_ == Dragged::None) return;
  const double px = SnappedX(View(), event.X()), py = SnappedY(View(), event.Y());
  if (dragged_ == Dragged::Start) {
    SetBounds(px, py, fixedX_ - px, fixedY_ - py);
  } else {
    SetBounds(Left(), Top(), px - Left(), py - Top());
  }
  Document().Refresh();
}

void TclsLine::MouseUp(const CanvasEvent&) {
  if (dragged_ == Dragged::None) return;
  dragged_ = Dragged::None;
  View().SetCapture(nullptr);
}

}  // namespace tessaly::model
