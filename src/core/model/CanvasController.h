#pragma once

#include <functional>
#include <optional>

#include "graphics/Region.h"
#include "model/CanvasEvent.h"
#include "model/CanvasView.h"

namespace tessaly::graphics {
class Canvas;
}

namespace tessaly::model {

class TKelDesigner;
class TKelObject;
struct ClassInfo;

// The dot grid under the drawing: a square tile of `size` pixels with one
// grey dot at (dotX, dotY), repeated over the window, so that the dots stay
// fixed to the drawing while it scrolls.
struct GridTile {
  int size = 10;
  int dotX = 0, dotY = 0;
};

// What the designer window's canvas does with the mouse and the keys: placing
// objects from the palette, selecting, dragging in grid steps, the rubber
// band, double clicks, right clicks that discard pending objects, Delete,
// and the routing of events to an object that has captured the mouse. The
// window only forwards events in pixel coordinates and repaints. The
// controller owns the view the document is shown in: scale, scroll and the
// capture are the canvas's, not the document's.
class CanvasController {
 public:
  explicit CanvasController(TKelDesigner& document);

  // Shows another document (the file session replaced the one shown); a drag
  // or a rubber band under way is dropped with the old one.
  void Show(TKelDesigner& document);
  TKelDesigner& Document() const { return *document_; }
  CanvasView& View() { return view_; }
  const CanvasView& View() const { return view_; }

  // The palette's current class; nullptr is the pointer.
  const ClassInfo* paletteClass = nullptr;
  // Called when a right click resets the palette to the pointer.
  std::function<void()> onPaletteReset;

  void MouseDown(const CanvasEvent& event);
  void MouseMove(const CanvasEvent& event);
  void MouseUp(const CanvasEvent& event);
  void DoubleClick(const CanvasEvent& event);
  void KeyDown(const CanvasKeyEvent& event);

  // The rubber band being dragged, normalised, if any.
  std::optional<graphics::RectF> RubberBand() const;
  bool Dragging() const { return dragOrigin_.has_value(); }

  // Every object in document order, then the rubber band as a dotted
  // rectangle without fill.
  void Paint(graphics::Canvas& canvas) const;
  GridTile Grid() const;

 private:
  void LeftDown(const CanvasEvent& event);
  void RightDown(const CanvasEvent& event);
  void LeftUp(const CanvasEvent& event);
  void Place(const CanvasEvent& event);

  TKelDesigner* document_;
  CanvasView view_;
  std::optional<graphics::PointF> dragOrigin_;  // model units
  std::optional<graphics::RectF> band_;         // corners as dragged
};

}  // namespace tessaly::model
