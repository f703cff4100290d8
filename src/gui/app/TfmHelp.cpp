#include "app/TfmHelp.h"

#include <QDir>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "host/ProgramFolder.h"

namespace tessaly::gui {

TfmHelp::TfmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("fmHelp");
  setWindowTitle("Tessaly Help");
  resize(640, 520);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("tbHelp");
  browser_->setSearchPaths({HelpFolder()});
  layout->addWidget(browser_);
}

QString TfmHelp::HelpFolder() {
  return QDir(QString::fromStdString(ProgramFolder().string())).filePath("help");
}

QString TfmHelp::PageOf(int context) {
  switch (context) {
    case 100: return "getting_started.html";
    default: return "index.html";
  }
}

void TfmHelp::ShowContext(int context) {
  browser_->setSource(QUrl::fromLocalFile(QDir(HelpFolder()).filePath(PageOf(context))));
  show();
  raise();
}

QString TfmHelp::CurrentPage() const { return browser_->source().fileName(); }

}  // namespace tessaly::gui
