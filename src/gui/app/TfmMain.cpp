#include "app/TfmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "editor/DesignerCanvas.h"
#include "editor/QtCanvas.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "model/ClassRegistry.h"
#include "model/DesignerCaption.h"
#include "xml/NetFile.h"

namespace tessaly::gui {

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent), measurer_(std::make_unique<QtTextMeasurer>()) {
  setObjectName("fmMain");
  setWindowTitle(kCaption);
  model::RegisterStandardClasses();
  host_.SetParent(this);
  document_.SetMeasurer(measurer_.get());
  designer_ = new TfmDesignerForm(document_, this);
  designer_->setWindowTitle(QString::fromStdString(model::NewNetCaption("noname.pn")));
  BuildMenus();
  BuildToolBar();
}

TfmMain::~TfmMain() {
  document_.onRepaint = nullptr;
  document_.SetMeasurer(nullptr);
}

void TfmMain::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  file->setObjectName("mnFile");
  exitAction_ = file->addAction("E&xit");
  exitAction_->setObjectName("acExit");
  exitAction_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
  connect(exitAction_, &QAction::triggered, this, &QWidget::close);
}

// The zoom box and the palette; the palette's choice is the canvas's tool,
// and a right click on the canvas puts the palette back on the pointer.
void TfmMain::BuildToolBar() {
  QToolBar* bar = addToolBar("Tools");
  bar->setObjectName("tbTools");
  scale_ = new QComboBox(bar);
  scale_->setObjectName("cbScale");
  for (const char* item : {"40%", "50%", "60%", "70%", "80%", "90%", "100%", "120%", "150%"}) scale_->addItem(item);
  scale_->setCurrentText("100%");
  connect(scale_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    bool ok = false;
    const double percent = text.left(text.indexOf('%')).toDouble(&ok);
    if (ok && percent > 0) document_.SetScale(percent / 100);
    designer_->Canvas().update();
  });
  bar->addWidget(scale_);
  palette_ = new TComponentPalette(bar);
  bar->addWidget(palette_);
  model::CanvasController& controller = designer_->Canvas().Controller();
  connect(palette_, &TComponentPalette::classChosen, this,
          [&controller](const model::ClassInfo* info) { controller.paletteClass = info; });
  controller.onPaletteReset = [this] { palette_->ResetToPointer(); };
}

bool TfmMain::OpenNet(const std::string& path) {
  try {
    xml::LoadNet(document_, path);
  } catch (const std::exception& error) {
    host_.ShowError(error.what());
    return false;
  }
  designer_->setWindowTitle(QString::fromStdString(model::OpenedNetCaption(path)));
  designer_->Canvas().update();
  return true;
}

// With the main window the program ends: the designer window, which refuses
// to close on its own, goes too.
void TfmMain::closeEvent(QCloseEvent* event) {
  designer_->hide();
  event->accept();
}

}  // namespace tessaly::gui
