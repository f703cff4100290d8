#pragma once

#include <QMainWindow>

class QAction;

namespace tessaly::gui {

// The main window: the strip at the top of the screen that carries the menu.
class TfmMain : public QMainWindow {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = " Tessaly  Release v2.4";

  explicit TfmMain(QWidget* parent = nullptr);

  QAction* ExitAction() const { return exitAction_; }

 private:
  void BuildMenus();

  QAction* exitAction_ = nullptr;
};

}  // namespace tessaly::gui
