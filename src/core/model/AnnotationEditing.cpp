// Editing the drawing aids with the mouse: frames and shapes are resized by
// the handle at their bottom-right corner, lines by dragging either end. A
// press in a handle captures the mouse until the release.

#include "model/Annotations.h"
#include "model/KelDesigner.h"

namespace tessaly::model {
namespace {

// The pointer on the grid, in model units.
double SnappedX(const TKelDesigner& document, double x) { return document.Snap(document.ToModelX(x)); }
double SnappedY(const TKelDesigner& document, double y) { return document.Snap(document.ToModelY(y)); }

// A left press in the handle starts a resize and takes the mouse.
void StartResize(TKelObject& object, const graphics::Region& handle, int button, double x, double y, bool& resizing) {
  if (button != 0 || !handle.Contains(x, y)) return;
  resizing = true;
  object.Document().SetCapture(&object);
}

void EndResize(TKelObject& object, bool& resizing) {
  if (!resizing) return;
  resizing = false;
  object.Document().SetCapture(nullptr);
}

}  // namespace

void TclsFrame::MouseDown(int button, double x, double y) { StartResize(*this, HandleRegion(), button, x, y, resizing_); }

void TclsFrame::MouseMove(double x, double y) {
  if (!resizing_) return;
  SetBounds(Left(), Top(), SnappedX(Document(), x) - Left() + 1, SnappedY(Document(), y) - Top() + 1);
  Document().Refresh();
}

void TclsFrame::MouseUp(int, double, double) { EndResize(*this, resizing_); }

void TclsShape::MouseDown(int button, double x, double y) { StartResize(*this, HandleRegion(), button, x, y, resizing_); }

// The new corner is the pointer's place on the grid; the connectors joined
// to the shape follow (SetBounds marks them).
void TclsShape::MouseMove(double x, double y) {
  if (!resizing_) return;
  SetBounds(Left(), Top(), SnappedX(Document(), x) - Left(), SnappedY(Document(), y) - Top());
  Document().Refresh();
}

void TclsShape::MouseUp(int, double, double) { EndResize(*this, resizing_); }

void TclsLine::MouseDown(int button, double x, double y) {
  if (button != 0) return;
  if (EndHandle().Contains(x, y)) {
    dragged_ = Dragged::End;
  } else if (StartHandle().Contains(x, y)) {
    dragged_ = Dragged::Start;
    fixedX_ = Left() + Width();
    fixedY_ = Top() + Height();
  } else {
    return;
  }
  Document().SetCapture(this);
}

void TclsLine::MouseMove(double x, double y) {
  if (dragged_ == Dragged::None) return;
  const double px = SnappedX(Document(), x), py = SnappedY(Document(), y);
  if (dragged_ == Dragged::Start) {
    SetBounds(px, py, fixedX_ - px, fixedY_ - py);
  } else {
    SetBounds(Left(), Top(), px - Left(), py - Top());
  }
  Document().Refresh();
}

void TclsLine::MouseUp(int, double, double) {
  if (dragged_ == Dragged::None) return;
  dragged_ = Dragged::None;
  Document().SetCapture(nullptr);
}

}  // namespace tessaly::model
