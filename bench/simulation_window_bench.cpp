// Steps per second of the simulation window's run loop on the Kanban net,
// with the track bar at 100 and no graph tab: every step shows its animation
// frames, each repainting the canvas and dispatching events, then waits as
// the window does. Beside it, the same number of engine steps without the
// window, and the frame rate of a 100-object ring at full speed.
//
//   simulation_window_bench [steps] [time step]
//
// Runs offscreen unless a display is asked for with QT_QPA_PLATFORM.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KanbanNet.h"
#include "app/TfmMain.h"
#include "editor/DesignerCanvas.h"
#include "editor/TfmDesignerForm.h"
#include "model/KelDesigner.h"
#include "simulation/SimulationSession.h"
#include "simulation/TfmSimlation.h"

namespace {

using tessaly::gui::TfmMain;
using tessaly::gui::TfmSimlation;

// Counts the canvas's paint events: one per frame that reached the screen.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  long paints = 0;
};

std::string Formula(const std::string& element, const std::string& text) {
  return "  <" + element + " formula=\"" + text + "\" Value_Reference=\"1\" Value_Actual=\"1\" />\r\n";
}

// 25 places and 25 timed transitions in a ring with 50 arcs, a token in
// every other place: 100 objects, half the transitions firing at a time.
std::string RingNet() {
  constexpr int kNodes = 25;
  std::string text;
  for (int i = 1; i <= kNodes; ++i) {
    const std::string p = "p" + std::to_string(i), t = "t" + std::to_string(i);
    const int x = 60 + 90 * ((i - 1) % 10), y = 60 + 120 * ((i - 1) / 10);
    text += "<object class=\"TclsNodeDiscrete\" name=\"" + p + "\" left=\"" + std::to_string(x) + "\" top=\"" +
            std::to_string(y) + "\" group=\"\" name=\"" + p + "\" size=\"osNormal\" capacity=\"9999\" markers=\"" +
            std::to_string(i % 2) + "\">\r\n" + Formula("cost", "RefV") + "</object>\r\n";
    text += "<object class=\"TclsTransTimed\" name=\"" + t + "\" left=\"" + std::to_string(x + 45) + "\" top=\"" +
            std::to_string(y + 50) + "\" group=\"\" size=\"osNormal\" angle=\"0\">\r\n" + Formula("guard", "RefV") +
            Formula("priority", "RefV") + Formula("rate", "RefV") + Formula("delay", "RefV") +
            Formula("reward", "RefV") + "</object>\r\n";
  }
  for (int i = 1; i <= kNodes; ++i) {
    const std::string p = "p" + std::to_string(i), t = "t" + std::to_string(i);
    const std::string next = "p" + std::to_string(i % kNodes + 1);
    for (const auto& [from, to] : {std::pair{p, t}, std::pair{t, next}}) {
      const std::string arc = "L" + from + to;
      text += "<object class=\"TclsLinkNormal\" name=\"" + arc + "\" group=\"\" name=\"" + arc + "\" src=\"" + from +
              "\" dst=\"" + to + "\">\r\n" + Formula("weight", "RefV") + "</object>\r\n";
    }
  }
  return text;
}

bool OpenText(TfmMain& main, const QTemporaryDir& folder, const char* name, const std::string& text) {
  QFile file(folder.filePath(name));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.data(), static_cast<qint64>(text.size()));
  file.close();
  return main.OpenNet(file.fileName().toStdString());
}

struct WindowRun {
  double seconds = 0;
  long paints = 0;
};

// START, then events until `steps` steps are done, then STOP.
WindowRun RunInWindow(TfmMain& main, int steps, double timeStep) {
  PaintCounter counter;
  auto& canvas = main.Designer().Canvas();
  canvas.installEventFilter(&counter);
  TfmSimlation window(main.Document(), "bench", &main);
  window.show();
  window.findChild<QSlider*>("tb")->setValue(100);
  window.findChild<QDoubleSpinBox*>("SEtime_step")->setValue(timeStep);
  QElapsedTimer clock;
  clock.start();
  window.findChild<QPushButton*>("btStart")->click();
  const double end = steps * timeStep - timeStep / 2;
  while (window.Session().Time() < end) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window.findChild<QPushButton*>("btStop")->click();
  WindowRun run{clock.nsecsElapsed() / 1e9, counter.paints};
  canvas.removeEventFilter(&counter);
  window.findChild<QPushButton*>("btClose")->click();
  return run;
}

double RunEngineOnly(tessaly::model::TKelDesigner& document, int steps, double timeStep) {
  tessaly::simulation::SimulationSession session(document);
  session.Open();
  session.SetTimeStep(timeStep);
  session.Start();
  QElapsedTimer clock;
  clock.start();
  for (int i = 0; i < steps; ++i) session.HandleStepRequest();
  const double seconds = clock.nsecsElapsed() / 1e9;
  session.Close();
  return seconds;
}

void Report(const char* what, int steps, const WindowRun& run, double engineSeconds) {
  std::printf("%s: %d steps in the window: %.3f s, %.0f steps/s, %ld canvas paints (%.0f frames/s); "
              "engine alone %.4f s, %.0f steps/s\n",
              what, steps, run.seconds, steps / run.seconds, run.paints, run.paints / run.seconds, engineSeconds,
              steps / engineSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int steps = argc > 1 ? std::atoi(argv[1]) : 1000;
  const double timeStep = argc > 2 ? std::atof(argv[2]) : 0.5;
  QTemporaryDir folder;
  TfmMain main;
  main.show();
  QApplication::processEvents();

  if (!OpenText(main, folder, "kanban.pn2", kanban::NetText(3))) return 1;
  const WindowRun kanbanRun = RunInWindow(main, steps, timeStep);
  Report("Kanban net", steps, kanbanRun, RunEngineOnly(main.Document(), steps, timeStep));

  if (!OpenText(main, folder, "ring.pn2", RingNet())) return 1;
  const WindowRun ringRun = RunInWindow(main, steps, timeStep);
  Report("100-object ring", steps, ringRun, RunEngineOnly(main.Document(), steps, timeStep));
  return 0;
}
