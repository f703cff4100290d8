#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;

#include "model/CanvasController.h"

namespace tessaly::model {
class TKelDesigner;
class TclsText;
}

namespace tessaly::gui {

// The client area of the designer window: forwards mouse and key events in
// pixels to the canvas controller and paints the net over the dot grid. The
// view it shows the document in (scale, scroll, capture) is its own.
class DesignerCanvas : public QWidget {
  Q_OBJECT

 public:
  DesignerCanvas(model::TKelDesigner& document, QWidget* parent = nullptr);

  // Shows another document in place of the one shown (a net was opened).
  void ShowDocument(model::TKelDesigner& document);
  model::CanvasController& Controller() { return controller_; }
  model::CanvasView& View() { return controller_.View(); }
  // The small box that edits a free text in place; hidden when not in use.
  QLineEdit* TextEditor() const { return editor_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void EditText(model::TclsText& text, double x, double y);

  model::CanvasController controller_;
  QLineEdit* editor_ = nullptr;
  std::string editedName_;
};

}  // namespace tessaly::gui
