#include <QApplication>
#include <cstdio>

#include "app/DisplayCheck.h"
#include "app/TfmMain.h"

int main(int argc, char** argv) {
  if (const auto reason = tessaly::gui::MissingDisplayReason()) {
    std::fprintf(stderr, "tessaly: %s\n", reason->c_str());
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Tessaly");
  tessaly::gui::TfmMain mainWindow;
  mainWindow.show();
  return QApplication::exec();
}
