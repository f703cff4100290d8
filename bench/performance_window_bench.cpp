// The steady-state analysis window on the Kanban net, against the command
// line's "steady" on the same graph file, in one run:
//   - the command line: load the net and the graph, sweep the rate of t1
//     over 20 points with eight measures, print the listing, end;
//   - the window: open it on the loaded net and the same graph, list the
//     same eight measures, choose the same sweep and press Start, until the
//     listing is on the "Results" page.
// Prints both times and the ratio window / command line. With a second
// argument it then runs the sweep on that many kanbans from the window with
// Seidel (or Gauss, a third argument "gauss") and presses Break after a
// second, printing how long Break took to be heard.
//
//   performance_window_bench [N] [BREAK_N [gauss]]
//
// Runs offscreen unless a display is asked for with QT_QPA_PLATFORM; the
// command line is looked for beside this program.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "KanbanNet.h"
#include "analysis/TStohAnalyze.h"
#include "app/TfmMain.h"

namespace {

using tessaly::gui::TfmMain;
using tessaly::gui::TStohAnalyze;
using tessaly::performance::MeasureKind;

// Eight measures of six kinds, as the command line names them and as the
// window's items.
const std::vector<std::pair<const char*, std::pair<MeasureKind, const char*>>> kMeasures = {
    {"tokens:p1", {MeasureKind::TokensCount, "p1"}},  {"tokens:p5", {MeasureKind::TokensCount, "p5"}},
    {"inflow:p2", {MeasureKind::InflowRate, "p2"}},   {"stay:p3", {MeasureKind::StayTime, "p3"}},
    {"cost:p4", {MeasureKind::StayingCost, "p4"}},    {"rate:t1", {MeasureKind::OperationRate, "t1"}},
    {"freq:t2", {MeasureKind::OperationFreq, "t2"}},  {"rate:t16", {MeasureKind::OperationRate, "t16"}}};

QString Cli() { return QDir(QCoreApplication::applicationDirPath()).filePath("tessaly-cli"); }

void RunOrExit(const QStringList& arguments, QByteArray* out = nullptr) {
  QProcess cli;
  cli.start(Cli(), arguments);
  if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
    std::fprintf(stderr, "tessaly-cli failed: %s\n", cli.readAllStandardError().constData());
    std::exit(1);
  }
  if (out != nullptr) *out = cli.readAllStandardOutput();
}

QString WriteNet(const QTemporaryDir& folder, int n) {
  const QString net = folder.filePath(QString("kanban%1.pn2").arg(n));
  QFile file(net);
  if (!file.open(QIODevice::WriteOnly)) std::exit(1);
  file.write(QByteArray::fromStdString(kanban::NetText(n)));
  return net;
}

void SetUp(TStohAnalyze& window) {
  for (const auto& [name, item] : kMeasures) window.Session().AddItem(item.first, item.second);
  window.ShowItems();
  auto* argument = window.findChild<QComboBox*>("cbArg1");
  argument->setCurrentText("Lm1");
  emit argument->textActivated("Lm1");
  window.findChild<QLineEdit*>("edArg1Initial")->setText("1");
  window.findChild<QLineEdit*>("edArg1Final")->setText("20");
  window.findChild<QLineEdit*>("edArg1Step")->setText("1");
}

// The sweep on the net of `n` kanbans, broken after a second.
void BreakSweep(const QTemporaryDir& folder, int n, bool seidel) {
  const QString net = WriteNet(folder, n), graph = folder.filePath("seidel.rag");
  RunOrExit({"reach", net, "-o", graph, "--limit", "999999"});
  TfmMain main;
  if (!main.OpenNet(net.toStdString())) std::exit(1);
  TStohAnalyze window(main.Document(), graph.toStdString(), &main);
  if (!window.Open()) std::exit(1);
  window.show();
  SetUp(window);
  window.findChild<QRadioButton*>(seidel ? "rbSeidel" : "rbGauss")->setChecked(true);
  // A message (Gauss's memory refusal) is printed and closed.
  QTimer messages;
  QObject::connect(&messages, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      std::printf("message: %s\n", qPrintable(box->text()));
      box->accept();
    }
  });
  messages.start(50);
  QElapsedTimer sinceBreak;
  QTimer::singleShot(1000, &window, [&] {
    window.findChild<QPushButton*>("btStart")->click();
    sinceBreak.start();
  });
  QElapsedTimer clock;
  clock.start();
  window.findChild<QPushButton*>("btStart")->click();
  std::printf("%s, N = %d (%d markings): ran %.2f s, Break heard after %.3f s\n", seidel ? "Seidel" : "Gauss", n,
              window.Session().Engine().Graph().Markings(), clock.nsecsElapsed() / 1e9,
              sinceBreak.isValid() ? sinceBreak.nsecsElapsed() / 1e9 : -1.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int n = argc > 1 ? std::atoi(argv[1]) : 2;
  QTemporaryDir folder;
  const QString net = WriteNet(folder, n), graph = folder.filePath("kanban.rag");
  RunOrExit({"reach", net, "-o", graph, "--limit", "999999"});

  QStringList arguments{"steady", net, "--graph", graph, "--arg1", "Lm1", "1", "20", "1"};
  for (const auto& [name, item] : kMeasures) arguments << "-m" << name;
  QElapsedTimer clock;
  clock.start();
  QByteArray cliListing;
  RunOrExit(arguments, &cliListing);
  const double cli = clock.nsecsElapsed() / 1e9;

  TfmMain main;
  if (!main.OpenNet(net.toStdString())) return 1;
  clock.restart();
  TStohAnalyze window(main.Document(), graph.toStdString(), &main);
  if (!window.Open()) return 1;
  window.show();
  SetUp(window);
  window.findChild<QPushButton*>("btStart")->click();
  const double shown = clock.nsecsElapsed() / 1e9;
  const QString listing = window.findChild<QPlainTextEdit*>("mmResults")->toPlainText();
  const bool same = listing.trimmed() == QString::fromLatin1(cliListing).trimmed();

  std::printf("Kanban N = %d, %d markings, 20 points x 8 measures\n", n, window.Session().Engine().Graph().Markings());
  std::printf("command line: %.3f s\nwindow:       %.3f s\nratio window / command line: %.2f\nlistings %s\n", cli,
              shown, shown / cli, same ? "equal" : "DIFFER");
  if (argc > 2) BreakSweep(folder, std::atoi(argv[2]), !(argc > 3 && std::string(argv[3]) == "gauss"));
  return same ? 0 : 1;
}
