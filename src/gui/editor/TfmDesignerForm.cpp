#include "editor/TfmDesignerForm.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QScrollBar>

#include "editor/DesignerCanvas.h"
#include "model/KelDesigner.h"

namespace tessaly::gui {

namespace {
// The size the canvas reports for its design surface.
constexpr int kDesignExtent = 5000;
}  // namespace

TfmDesignerForm::TfmDesignerForm(model::TKelDesigner& document, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("fmDesignerForm");
  setWindowTitle("Petri Net");
  resize(800, 600);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  canvas_ = new DesignerCanvas(document, this);
  horizontal_ = new QScrollBar(Qt::Horizontal, this);
  vertical_ = new QScrollBar(Qt::Vertical, this);
  horizontal_->setObjectName("sbHorizontal");
  vertical_->setObjectName("sbVertical");
  // Qt's bars already take each request as the canvas wants it: a line is
  // the increment, a page the client size (kept up to date on resize), the
  // thumb its reported position, top 0 and bottom the range, which covers
  // the design surface.
  for (QScrollBar* bar : {horizontal_, vertical_}) {
    bar->setRange(0, kDesignExtent);
    bar->setSingleStep(10);
    connect(bar, &QScrollBar::valueChanged, this, &TfmDesignerForm::Scrolled);
  }
  layout->addWidget(canvas_, 0, 0);
  layout->addWidget(vertical_, 0, 1);
  layout->addWidget(horizontal_, 1, 0);
  canvas_->View().onRepaint = [this] { canvas_->update(); };
}

void TfmDesignerForm::ShowDocument(model::TKelDesigner& document) { canvas_->ShowDocument(document); }

// The scroll offset is the bars' positions.
void TfmDesignerForm::Scrolled() {
  canvas_->View().SetScroll(horizontal_->value(), vertical_->value());
  canvas_->update();
}

void TfmDesignerForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  horizontal_->setPageStep(std::max(1, canvas_->width()));
  vertical_->setPageStep(std::max(1, canvas_->height()));
}

void TfmDesignerForm::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace tessaly::gui
