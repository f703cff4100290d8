/*
 * Keeps a two-way link between a view and the document it shows, and clears the capture when that
 * link ends. Whenever the link, the scale or the scroll changes, every object of the affected
 * document is marked dirty and the document is refreshed.
 */
#include "model/CanvasView.h"

#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"

namespace tessaly::model {

CanvasView::~CanvasView() { Show(nullptr); }

void CanvasView::Show(TKelDesigner* document) {
  if (document == document_) return;
  if (TKelDesigner* previous = document_) {
    Unlink();
    previous->MarkAllDirty();
    previous->Refresh();
  }
  if (document == nullptr) return;
  if (document->view_ != nullptr) document->view_->Unlink();
  document_ = document;
  document->view_ = this;
  GeometryChanged();
}

void CanvasView::Unlink() {
  if (document_ != nullptr) document_->view_ = nullptr;
  document_ = nullptr;
  capture_ = nullptr;
}

void CanvasView::SetScale(double scale) {
  scale_ = scale;
  GeometryChanged();
}

void CanvasView::SetScroll(int x, int y) {
  if (x == scrollX_ && y == scrollY_) return;
  scrollX_ = x;
  scrollY_ = y;
  GeometryChanged();
}

void CanvasView::GeometryChanged() {
  if (document_ == nullptr) return;
  document_->MarkAllDirty();
  document_->Refresh();
}

// With scale 1.5 the grid is 15, so 23 becomes 15 × round(23 / 15 ≈ 1.53) = 30.
double CanvasView::Snap(double value) const {
  const double grid = 10 * scale_;
  return grid * static_cast<double>(formula::RoundHalfEven(value / grid));
}

}  // namespace tessaly::model
