#pragma once

#include <functional>

namespace tessaly::model {

class TKelDesigner;
class TKelObject;
class TclsText;

// How one canvas shows a document: the scale and scroll offsets that turn
// model units into pixels, the object that has captured the mouse, and the
// canvas's callbacks. A document is shown in at most one view at a time and
// asks that view for its pixel geometry; a document no canvas shows uses a
// view of its own that keeps scale 1, no scroll and no callbacks.
class CanvasView {
 public:
  CanvasView() = default;
  explicit CanvasView(TKelDesigner& document) { Show(&document); }
  ~CanvasView();
  CanvasView(const CanvasView&) = delete;
  CanvasView& operator=(const CanvasView&) = delete;

  // Shows `document` (nullptr: nothing), taking it from any view that showed
  // it. The document that was shown falls back to its own neutral view; both
  // documents recompute their pixel geometry. The capture is dropped, since
  // it belonged to the document that was shown.
  void Show(TKelDesigner* document);
  TKelDesigner* Document() const { return document_; }

  double Scale() const { return scale_; }
  // Every object's pixel geometry changes: the shown document is refreshed.
  void SetScale(double scale);
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  void SetScroll(int x, int y);
  // g × round(v / g) with g = 10 × scale: the 10-unit grid at 100 %.
  double Snap(double value) const;
  // Model ↔ pixel.
  double ToPixelX(double modelX) const { return modelX * scale_ - scrollX_; }
  double ToPixelY(double modelY) const { return modelY * scale_ - scrollY_; }
  double ToModelX(double pixelX) const { return (pixelX + scrollX_) / scale_; }
  double ToModelY(double pixelY) const { return (pixelY + scrollY_) / scale_; }

  // The object that receives every mouse event until it lets go (an arc
  // being drawn, a handle being dragged), or nullptr.
  TKelObject* CaptureObject() const { return capture_; }
  void SetCapture(TKelObject* object) { capture_ = object; }

  // Called to repaint the canvas.
  std::function<void()> onRepaint;
  // Called when a free text asks to be edited in place: the canvas opens a
  // small edit box at the pixel position and gives the typed text back to it.
  std::function<void(TclsText& text, double x, double y)> onEditText;

 private:
  friend class TKelDesigner;
  // Redraws the shown document after a change of scale or scroll.
  void GeometryChanged();
  // Stops showing the document without touching it (it is going, or another
  // view takes it over).
  void Unlink();

  TKelDesigner* document_ = nullptr;
  double scale_ = 1.0;
  int scrollX_ = 0, scrollY_ = 0;
  TKelObject* capture_ = nullptr;
};

}  // namespace tessaly::model
