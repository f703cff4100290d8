// The reachability graph window on the Kanban net with N kanbans per cell
// (N = 4: 454,475 markings), against the command line's "reach" on the same
// net file, in one run:
//   - the command line: load, build, write the graph file, end;
//   - the window: open it on the loaded net, build, and show the first page
//     of rows;
//   - then scrolling the graph list to its last row and showing it.
// Prints the times and the ratio window / command line.
//
//   reachability_window_bench [N]
//
// Runs offscreen unless a display is asked for with QT_QPA_PLATFORM; the
// command line is looked for beside this program.

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KanbanNet.h"
#include "analysis/TfmAnalyze_1.h"
#include "app/TfmMain.h"

namespace {

using tessaly::gui::TfmAnalyze_1;
using tessaly::gui::TfmMain;

constexpr const char* kLimit = "999999";

double CommandLineSeconds(const QString& net, const QString& graph) {
  QProcess cli;
  QElapsedTimer clock;
  clock.start();
  cli.start(QDir(QCoreApplication::applicationDirPath()).filePath("tessaly-cli"),
            {"reach", net, "-o", graph, "--limit", kLimit});
  if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
    std::fprintf(stderr, "tessaly-cli failed: %s\n", cli.readAllStandardError().constData());
    std::exit(1);
  }
  const double seconds = clock.nsecsElapsed() / 1e9;
  std::printf("command line: %s", cli.readAllStandardOutput().constData());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 4;
  QTemporaryDir folder;
  const QString net = folder.filePath("kanban.pn2");
  {
    QFile file(net);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(QByteArray::fromStdString(kanban::NetText(n)));
  }
  const double cli = CommandLineSeconds(net, folder.filePath("cli.rag"));

  TfmMain main;
  if (!main.OpenNet(net.toStdString())) return 1;
  QElapsedTimer clock;
  clock.start();
  TfmAnalyze_1 window(main.Document(), main.Files().Caption(), &main.Help(), &main);
  window.Session().SetCurrentGraphFile(folder.filePath("current.rag").toStdString());
  window.show();
  window.findChild<QSpinBox*>("SpinEdit")->setValue(QString(kLimit).toInt());
  window.findChild<QPushButton*>("btBuildGraph")->click();
  auto* graf = window.findChild<QTreeView*>("lvGraf");
  graf->viewport()->repaint();
  QCoreApplication::processEvents();
  const double shown = clock.nsecsElapsed() / 1e9;

  clock.restart();
  graf->scrollToBottom();
  graf->viewport()->repaint();
  QCoreApplication::processEvents();
  const double scrolled = clock.nsecsElapsed() / 1e9;

  std::printf("window: %d rows, last \"%s\"\n", graf->model()->rowCount(),
              qPrintable(graf->model()->index(graf->model()->rowCount() - 1, 0).data().toString()));
  std::printf("command line reach   %.3f s\n", cli);
  std::printf("window build + show  %.3f s   (ratio %.2f)\n", shown, shown / cli);
  std::printf("scroll to last row   %.1f ms\n", scrolled * 1000);
  return 0;
}
