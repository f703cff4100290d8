#pragma once

#include <QWidget>

class QScrollBar;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

class DesignerCanvas;

// The designer window: the canvas with both scroll bars always shown. It
// lives as long as the program and refuses to close.
class TfmDesignerForm : public QWidget {
  Q_OBJECT

 public:
  explicit TfmDesignerForm(model::TKelDesigner& document, QWidget* parent = nullptr);

  DesignerCanvas& Canvas() { return *canvas_; }
  // Shows another document in place of the one shown (a net was opened).
  void ShowDocument(model::TKelDesigner& document);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Scrolled();

  DesignerCanvas* canvas_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  QScrollBar* vertical_ = nullptr;
};

}  // namespace tessaly::gui
