#include "app/TfmMain.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tessaly::gui {

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent) {
  setObjectName("fmMain");
  setWindowTitle(kCaption);
  BuildMenus();
}

void TfmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnFile");
  exitAction_ = file->addAction("E&xit");
  exitAction_->setObjectName("acExit");
  exitAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(exitAction_, &QAction::triggered, this, &QWidget::close);
}

}  // namespace tessaly::gui
