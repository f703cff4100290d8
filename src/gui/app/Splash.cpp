/*
 * Holds the splash image on screen for one second, dispatching events in slices of at most 50 ms
 * so that it paints. The screen closes when the local splash goes out of scope.
 */
#include "app/Splash.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QSplashScreen>

#include "host/ProgramFolder.h"

namespace tessaly::gui {

void ShowSplash(bool wanted) {
  const QString path = QDir(QString::fromStdString(ProgramFolder().string())).filePath("splash.bmp");
  if (!wanted || !QFileInfo::exists(path)) return;
  QPixmap image(path);
  if (image.isNull()) return;
  QSplashScreen splash(image);
  splash.show();
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace tessaly::gui
