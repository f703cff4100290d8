#include "model/CanvasController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "formula/ExtendedArithmetic.h"
#include "graphics/Canvas.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/KelObject.h"

namespace tessaly::model {

CanvasController::CanvasController(TKelDesigner& document) : document_(document) {}

void CanvasController::LeftDown(double x, double y) {
  if (TKelObject* capture = document_.CaptureObject()) {
    capture->MouseDown(0, x, y);
    return;
  }
  if (paletteClass != nullptr) {
    Place(x, y);
    return;
  }
  if (TKelObject* object = document_.ObjectAt(x, y)) {
    if (!document_.IsSelected(*object)) document_.SelectOnly(object);
    object->MouseDown(0, x, y);
    // An object that took the mouse (a handle being dragged) is edited, not moved.
    if (document_.CaptureObject() == object) return;
    const double scale = document_.Scale();
    dragOrigin_ = graphics::PointF{x / scale, y / scale};
    return;
  }
  band_ = graphics::RectF{x, y, x, y};
}

// A new object lands on the grid, centred on the click; one that refuses the
// spot (an arc not started on a place or transition) is freed at once. The
// palette keeps its class, so that several objects can be placed in a row.
void CanvasController::Place(double x, double y) {
  const double scale = document_.Scale();
  TKelObject& object = document_.CreateObject(*paletteClass, document_.Snap(x / scale), document_.Snap(y / scale));
  object.MoveBy(-object.Width() / 2, -object.Height() / 2);
  if (object.PlaceAt(x, y)) {
    document_.FreeObject(object);
    return;
  }
  document_.SelectOnly(&object);
  document_.Refresh();
}

void CanvasController::MouseMove(double x, double y) {
  if (TKelObject* capture = document_.CaptureObject()) {
    capture->MouseMove(x, y);
  } else if (band_) {
    band_->right = x;
    band_->bottom = y;
  }
  const auto& selection = document_.Selection();
  if (dragOrigin_ && !selection.empty()) {
    if (!selection.front()->HasFlag(sfDragging)) {
      for (TKelObject* object : selection) {
        object->SetFlag(sfDragging);
        object->BeginDrag();
        object->SavePosition();
      }
    }
    const double scale = document_.Scale();
    const double dx = document_.Snap(x / scale - dragOrigin_->x);
    const double dy = document_.Snap(y / scale - dragOrigin_->y);
    for (TKelObject* object : std::vector<TKelObject*>(selection)) {
      object->RestorePosition();
      object->MoveBy(dx, dy);
    }
  }
  document_.Refresh();
}

// A band dragged up or to the left selects what it covers, like one dragged
// down and to the right.
std::optional<graphics::RectF> CanvasController::RubberBand() const {
  if (!band_) return std::nullopt;
  return graphics::RectF{std::min(band_->left, band_->right), std::min(band_->top, band_->bottom),
                         std::max(band_->left, band_->right), std::max(band_->top, band_->bottom)};
}

void CanvasController::LeftUp(double x, double y) {
  if (dragOrigin_) {
    dragOrigin_.reset();
    for (TKelObject* object : std::vector<TKelObject*>(document_.Selection())) {
      object->ClearFlag(sfDragging);
      object->EndDrag();
    }
  }
  if (TKelObject* capture = document_.CaptureObject()) {
    capture->MouseUp(0, x, y);
    return;
  }
  if (band_) {
    const graphics::RectF band = *RubberBand();
    band_.reset();
    document_.ClearSelection();
    for (int i = 0; i < document_.ObjectCount(); ++i) {
      TKelObject& object = document_.Objects(i);
      const graphics::Region* region = object.GetRegion();
      if (region == nullptr) continue;
      // A click without a drag is a band of no size: it selects nothing.
      if (band.Intersects(region->BoundingBox())) document_.AddToSelection(object);
    }
    document_.SelectionChanged();
  }
  document_.Refresh();
}

void CanvasController::DoubleClick(double x, double y) {
  TKelObject* object = document_.ObjectAt(x, y);
  if (object == nullptr) return;
  if (!document_.IsSelected(*object)) document_.SelectOnly(object);
  object->DoubleClick(0, x, y);
}

// A right click lets the object under it answer (context menus), then
// discards whatever was still being placed and puts the palette back on the
// pointer.
void CanvasController::RightDown(double x, double y) {
  if (TKelObject* object = document_.ObjectAt(x, y)) object->MouseDown(1, x, y);
  for (int i = document_.ObjectCount() - 1; i >= 0; --i) {
    if (i >= document_.ObjectCount()) continue;
    TKelObject& object = document_.Objects(i);
    if (!object.HasFlag(sfPending)) continue;
    if (document_.CaptureObject() == &object) document_.SetCapture(nullptr);
    document_.FreeObject(object);
  }
  paletteClass = nullptr;
  if (onPaletteReset) onPaletteReset();
  document_.Refresh();
}

void CanvasController::DeleteKey() { document_.DeleteSelection(); }

void CanvasController::Paint(graphics::Canvas& canvas) const {
  for (int i = 0; i < document_.ObjectCount(); ++i) document_.Objects(i).Paint(canvas, 0);
  if (const auto band = RubberBand()) {
    canvas.SetPen(graphics::Pen{graphics::psDot, graphics::kBlack, 1});
    canvas.SetBrush(graphics::Brush{graphics::bsClear, graphics::kWhite});
    canvas.Rectangle(*band);
  }
}

GridTile CanvasController::Grid() const {
  GridTile tile;
  tile.size = std::max(1, static_cast<int>(formula::RoundHalfEven(document_.Scale() * 10)));
  auto dot = [&](int scroll) {
    const int mod = ((scroll % tile.size) + tile.size) % tile.size;
    const int at = tile.size - mod;
    return at == tile.size ? 0 : at;
  };
  tile.dotX = dot(document_.ScrollX());
  tile.dotY = dot(document_.ScrollY());
  return tile;
}

}  // namespace tessaly::model
