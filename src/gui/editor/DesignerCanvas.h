#pragma once

#include <QWidget>

#include "model/CanvasController.h"

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

// The client area of the designer window: forwards mouse and key events in
// pixels to the canvas controller and paints the net over the dot grid.
class DesignerCanvas : public QWidget {
  Q_OBJECT

 public:
  DesignerCanvas(model::TKelDesigner& document, QWidget* parent = nullptr);

  model::CanvasController& Controller() { return controller_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  model::TKelDesigner& document_;
  model::CanvasController controller_;
};

}  // namespace tessaly::gui
