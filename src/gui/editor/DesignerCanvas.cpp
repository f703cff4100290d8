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

namespace {

model::KeyModifiers ModifiersOf(Qt::KeyboardModifiers modifiers) {
  return {(modifiers & Qt::ControlModifier) != 0, (modifiers & Qt::ShiftModifier) != 0};
}

model::CanvasEvent EventOf(const QMouseEvent& event) {
  const model::MouseButton button =
      event.button() == Qt::RightButton ? model::MouseButton::Right : model::MouseButton::Left;
  return {button, {event.position().x(), event.position().y()}, ModifiersOf(event.modifiers())};
}

}  // namespace

DesignerCanvas::DesignerCanvas(model::TKelDesigner& document, QWidget* parent)
    : QWidget(parent), controller_(document) {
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
    if (auto* text = dynamic_cast<model::TclsText*>(controller_.Document().FindObject(editedName_))) {
      const std::string typed = editor_->text().toStdString();
      if (typed != text->Text()) controller_.Document().SetModified(true);
      text->SetText(typed);
    }
    editor_->hide();
    update();
  });
  connect(editor_, &QLineEdit::editingFinished, editor_, &QWidget::hide);
  View().onEditText = [this](model::TclsText& text, double x, double y) { EditText(text, x, y); };
}

// A text being edited belongs to the document that goes: the box closes.
void DesignerCanvas::ShowDocument(model::TKelDesigner& document) {
  editor_->hide();
  controller_.Show(document);
  update();
}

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
  if (controller_.Document().UpdateLock()) {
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

// Only the left and the right button mean anything on the canvas.
void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) controller_.MouseDown(EventOf(*event));
  update();
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
  // Without a capture or a button held there is nothing to follow.
  if (View().CaptureObject() == nullptr && !(event->buttons() & Qt::LeftButton)) return;
  model::CanvasEvent moved = EventOf(*event);
  moved.button = model::MouseButton::Left;
  controller_.MouseMove(moved);
  update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) controller_.MouseUp(EventOf(*event));
  update();
}

void DesignerCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  model::CanvasEvent clicked = EventOf(*event);
  clicked.button = model::MouseButton::Left;
  controller_.DoubleClick(clicked);
  update();
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    controller_.KeyDown({model::CanvasKey::Delete, ModifiersOf(event->modifiers())});
    update();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace tessaly::gui
