#include <QApplication>
#include <clocale>
#include <cstdio>

#include "app/DisplayCheck.h"
#include "app/Splash.h"
#include "app/TfmMain.h"
#include "editor/TfmDesignerForm.h"

int main(int argc, char** argv) {
  if (const auto reason = tessaly::gui::MissingDisplayReason()) {
    std::fprintf(stderr, "tessaly: %s\n", reason->c_str());
    return 1;
  }
  QApplication application(argc, argv);
  // Qt adopts the environment's locale; every number the program reads or
  // writes uses "." whatever the user's locale says.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("Tessaly");
  const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]).trimmed() : QString();
  tessaly::gui::ShowSplash(argument.isEmpty());
  tessaly::gui::TfmMain mainWindow;
  mainWindow.show();
  mainWindow.Designer().show();
  if (!argument.isEmpty()) mainWindow.OpenNet(argument.toStdString());
  return QApplication::exec();
}
