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

CanvasController::CanvasController(TKelDesigner& document) : document_(&document) { view_.Show(document_); }

void CanvasController::Show(TKelDesigner& document) {
  dragOrigin_.reset();
  band_.reset();
  document_ = &document;
  view_.Show(document_);
}

void CanvasController::MouseDown(const CanvasEvent& event) {
  if (event.button == MouseButton::Left) LeftDown(event);
  if (event.button == MouseButton::Right) RightDown(event);
}

void CanvasController::MouseUp(const CanvasEvent& event) {
  if (event.button == MouseButton::Left) LeftUp(event);
}

void CanvasController::LeftDown(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
  if (TKelObject* capture = view_.CaptureObject()) {
    capture->MouseDown(event);
    document_->SetModified(true);
    return;
  }
  if (paletteClass != nullptr) {
    Place(event);
    return;
  }
  if (TKelObject* object = document_->ObjectAt(x, y)) {
    if (!document_->IsSelected(*object)) document_->SelectOnly(object);
    object->MouseDown(event);
    // An object that took the mouse (a handle being dragged) is edited, not moved.
    if (view_.CaptureObject() == object) return;
    const double scale = view_.Scale();
    dragOrigin_ = graphics::PointF{x / scale, y / scale};
    return;
  }
  band_ = graphics::RectF{x, y, x, y};
}

// A new object lands on the grid, centred on the click; one that refuses the
// spot (an arc not started on a place or transition) is freed at once. The
// palette keeps its class, so that several objects can be placed in a row.
void CanvasController::Place(const CanvasEvent& event) {
  const double scale = view_.Scale();
  TKelObject& object =
      document_->CreateObject(*paletteClass, view_.Snap(event.X() / scale), view_.Snap(event.Y() / scale));
  object.MoveBy(-object.Width() / 2, -object.Height() / 2);
  if (object.PlaceAt(event)) {
    document_->FreeObject(object);
    return;
  }
  document_->SelectOnly(&object);
  document_->SetModified(true);
  document_->Refresh();
}

void CanvasController::MouseMove(const CanvasEvent& event) {
  const double x = event.X(), y = event.Y();
  // An object that holds the mouse is being edited: an arc being routed, a
  // handle or a pivot point being dragged.
  if (TKelObject* capture = view_.CaptureObject()) {
    capture->MouseMove(event);
    document_->SetModified(true);
  } else if (band_) {
    band_->right = x;
    band_->bottom = y;
  }
  const auto& selection = document_->Selection();
  if (dragOrigin_ && !selection.empty()) {
    if (!selection.front()->HasFlag(sfDragging)) {
      for (TKelObject* object : selection) {
        object->SetFlag(sfDragging);
        object->BeginDrag();
        object->SavePosition();
      }
    }
    const double scale = view_.Scale();
    const double dx = view_.Snap(x / scale - dragOrigin_->x);
    const double dy = view_.Snap(y / scale - dragOrigin_->y);
    for (TKelObject* object : std::vector<TKelObject*>(selection)) {
      object->RestorePosition();
      object->MoveBy(dx, dy);
    }
    if (dx != 0 || dy != 0) document_->SetModified(true);
  }
  document_->Refresh();
}

// A band dragged up or to the left selects what it covers, like one dragged
// down and to the right.
std::optional<graphics::RectF> CanvasController::RubberBand() const {
  if (!band_) return std::nullopt;
  return graphics::RectF{std::min(band_->left, band_->right), std::min(band_->top, band_->bottom),
                         std::max(band_->left, band_->right), std::max(band_->top, band_->bottom)};
}

void CanvasController::LeftUp(const CanvasEvent& event) {
  if (dragOrigin_) {
    dragOrigin_.reset();
    for (TKelObject* object : std::vector<TKelObject*>(document_->Selection())) {
      object->ClearFlag(sfDragging);
      object->EndDrag();
    }
  }
  if (TKelObject* capture = view_.CaptureObject()) {
    capture->MouseUp(event);
    document_->SetModified(true);
    return;
  }
  if (band_) {
    const graphics::RectF band = *RubberBand();
    band_.reset();
    document_->ClearSelection();
    for (int i = 0; i < document_->ObjectCount(); ++i) {
      TKelObject& object = document_->Objects(i);
      const graphics::Region* region = object.GetRegion();
      if (region == nullptr) continue;
      // A click without a drag is a band of no size: it selects nothing.
      if (band.Intersects(region->BoundingBox())) document_->AddToSelection(object);
    }
    document_->SelectionChanged();
  }
  document_->Refresh();
}

void CanvasController::DoubleClick(const CanvasEvent& event) {
  TKelObject* object = document_->ObjectAt(event.X(), event.Y());
  if (object == nullptr) return;
  if (!document_->IsSelected(*object)) document_->SelectOnly(object);
  object->DoubleClick(event);
}

// A right click lets the object under it answer (context menus), then
// discards whatever was still being placed and puts the palette back on the
// pointer.
void CanvasController::RightDown(const CanvasEvent& event) {
  if (TKelObject* object = document_->ObjectAt(event.X(), event.Y())) object->MouseDown(event);
  for (int i = document_->ObjectCount() - 1; i >= 0; --i) {
    if (i >= document_->ObjectCount()) continue;
    TKelObject& object = document_->Objects(i);
    if (!object.HasFlag(sfPending)) continue;
    if (view_.CaptureObject() == &object) view_.SetCapture(nullptr);
    document_->FreeObject(object);
  }
  paletteClass = nullptr;
  if (onPaletteReset) onPaletteReset();
  document_->Refresh();
}

void CanvasController::KeyDown(const CanvasKeyEvent& event) {
  if (event.key != CanvasKey::Delete || document_->Selection().empty()) return;
  document_->DeleteSelection();
  document_->SetModified(true);
}

void CanvasController::Paint(graphics::Canvas& canvas) const {
  for (int i = 0; i < document_->ObjectCount(); ++i) document_->Objects(i).Paint(canvas, 0);
  if (const auto band = RubberBand()) {
    canvas.SetPen(graphics::Pen{graphics::psDot, graphics::kBlack, 1});
    canvas.SetBrush(graphics::Brush{graphics::bsClear, graphics::kWhite});
    canvas.Rectangle(*band);
  }
}

GridTile CanvasController::Grid() const {
  GridTile tile;
  tile.size = std::max(1, static_cast<int>(formula::RoundHalfEven(view_.Scale() * 10)));
  auto dot = [&](int scroll) {
    const int mod = ((scroll % tile.size) + tile.size) % tile.size;
    const int at = tile.size - mod;
    return at == tile.size ? 0 : at;
  };
  tile.dotX = dot(view_.ScrollX());
  tile.dotY = dot(view_.ScrollY());
  return tile;
}

}  // namespace tessaly::model
