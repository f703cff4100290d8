#include "editor/DesignerCanvas.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "editor/QtCanvas.h"
#include "model/Annotations.h"
#include "model/KelDesigner.h"

namespace tessaly::gui {

DesignerCanvas::DesignerCanvas(model::TKelDesigner& document, QWidget* parent)
    : QWidget(parent), document_(document), controller_(document) {
  setObjectName("Canvas");
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  editor_ = new QLineEdit(this);
  editor_->setObjectName("edText");
  editor_->hide();
  // Enter gives the typed text to the object (looked up by name, in case it
  // went meanwhile); leaving the box without Enter changes nothing.
  connect(editor_, &QLineEdit::returnPressed, this, [this] {
    if (auto* text = dynamic_cast<model::TclsText*>(document_.FindObject(editedName_))) {
      text->SetText(editor_->text().toStdString());
    }
    editor_->hide();
    update();
  });
  connect(editor_, &QLineEdit::editingFinished, editor_, &QWidget::hide);
  document_.onEditText = [this](model::TclsText& text, double x, double y) { EditText(text, x, y); };
}

DesignerCanvas::~DesignerCanvas() { document_.onEditText = nullptr; }

void DesignerCanvas::EditText(model::TclsText& text, double x, double y) {
  editedName_ = text.Name();
  editor_->setText(QString::fromStdString(text.Text()));
  editor_->setGeometry(static_cast<int>(x), static_cast<int>(y), std::max(30, editor_->sizeHint().width()), 15 + 6);
  editor_->show();
  editor_->setFocus();
  editor_->selectAll();
}

// Qt buffers the widget's painting, so the net is drawn over the grid
// without flicker.
void DesignerCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (document_.UpdateLock()) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  const model::GridTile grid = controller_.Grid();
  QPixmap tile(grid.size, grid.size);
  tile.fill(Qt::white);
  {
    QPainter dot(&tile);
    dot.setPen(QColor(0x80, 0x80, 0x80));
    dot.drawPoint(grid.dotX, grid.dotY);
  }
  painter.fillRect(rect(), QBrush(tile));
  painter.setRenderHint(QPainter::Antialiasing, true);
  QtCanvas canvas(painter);
  controller_.Paint(canvas);
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
  document_.SetControlHeld((event->modifiers() & Qt::ControlModifier) != 0);
  const QPointF p = event->position();
  if (event->button() == Qt::LeftButton) controller_.LeftDown(p.x(), p.y());
  if (event->button() == Qt::RightButton) controller_.RightDown(p.x(), p.y());
  update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
  // Without a capture or a button held there is nothing to follow.
  if (document_.CaptureObject() == nullptr && !(event->buttons() & Qt::LeftButton)) return;
  controller_.MouseMove(event->position().x(), event->position().y());
  update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) controller_.LeftUp(event->position().x(), event->position().y());
  update();
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  controller_.DoubleClick(event->position().x(), event->position().y());
  update();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    controller_.DeleteKey();
    update();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tessaly::gui
