// Takes the pictures of the manual and the README from the real windows,
// offscreen, on the sample nets: tessaly_screenshots OUTPUT_FOLDER
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <set>

#include "analysis/TfmAddElem.h"
#include "analysis/TfmAnalyze_1.h"
#include "analysis/TfmInvar.h"
#include "app/TfmEditObjectsProperties.h"
#include "app/TfmHelp.h"
#include "app/TfmMain.h"
#include "app/TfmSamples.h"
#include "editor/TComponentPalette.h"
#include "editor/TfmDesignerForm.h"
#include "editor/TfmFormulaEditor.h"
#include "editor/TfmPropertyInspector.h"
#include "model/KelDesigner.h"
#include "model/Places.h"
#include "simulation/TfmSimlation.h"
#include "views/TChartForm.h"

namespace gui = tessaly::gui;

namespace {

QDir output;

void Settle(int milliseconds = 200) { QTest::qWait(milliseconds); }

void Save(QWidget& window, const char* name) {
  Settle();
  const QString path = output.filePath(QString(name) + ".png");
  if (!window.grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

void Click(QWidget& window, const char* button) {
  if (auto* found = window.findChild<QPushButton*>(button)) found->click();
}

// Clicks a button that opens a modal window later, from the event loop, so
// the caller goes on while the modal window runs.
void ClickLater(QWidget& window, const char* button) {
  QTimer::singleShot(0, &window, [&window, button] { Click(window, button); });
}

// Photographs the modal windows the simulation window opens as they come up:
// the 2D graph (built first), the 3D choice, then the surface it builds.
class ModalPhotographer {
 public:
  ModalPhotographer() {
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr || busy_) return;
    busy_ = true;
    const QString kind = dialog->metaObject()->className();
    if (seen_.count(dialog) != 0) {
      dialog->reject();
    } else if (kind == "tessaly::gui::Tfm2DShow") {
      if (auto* y = dialog->findChild<QComboBox*>("cbY"); y != nullptr && y->count() > 1) y->setCurrentIndex(1);
      Click(*dialog, "btBuild");
      Save(*dialog, "graph_2d");
      dialog->reject();
    } else if (kind == "tessaly::gui::Tfm3DSelect") {
      seen_.insert(dialog);
      Save(*dialog, "show_3d");
      ClickLater(*dialog, "btBuild");
    } else if (kind == "tessaly::gui::Tfm3dMath") {
      Save(*dialog, "surface");
      dialog->reject();
    } else {
      Save(*dialog, "unexpected");
      dialog->reject();
    }
    busy_ = false;
  }

  QTimer timer_;
  std::set<QDialog*> seen_;
  bool busy_ = false;
};

void EditorWindows(gui::TfmMain& main) {
  Save(main, "main_window");
  Save(main.Palette(), "palette");
  Save(main.Designer(), "designer");
  Save(main.Inspector(), "inspector");
  Save(main.Samples(), "samples");
  gui::TfmEditObjectsProperties properties(main.Document(), &main);
  properties.show();
  Save(properties, "object_properties");
  auto* place = dynamic_cast<tessaly::model::TclsNodeDiscrete*>(main.Document().FindObject("Buffer"));
  if (place != nullptr) {
    gui::TfmFormulaEditor editor(main.Document(), place->Cost(), false, &main);
    editor.show();
    Save(editor, "formula_editor");
  }
}

void Simulation(gui::TfmMain& main) {
  gui::TfmSimlation window(main.Document(), main.Files().Caption(), &main);
  window.findChild<QSlider*>("tb")->setValue(100);
  window.show();
  Click(window, "btShow");
  Click(window, "btAddGraph");
  Click(window, "btStart");
  Settle(3000);
  Click(window, "btStop");
  Save(window, "simulation");
  ModalPhotographer photographer;
  ClickLater(window, "bt2D");
  Settle(1500);
  ClickLater(window, "bt3D");
  Settle(3000);
}

void Reachability(gui::TfmMain& main) {
  gui::TfmAnalyze_1 window(main.Document(), main.Files().Caption(), &main.Help(), &main);
  window.show();
  Click(window, "btBuildGraph");
  for (int wait = 0; wait < 50 && !window.Session().GraphBuilt(); ++wait) Settle(100);
  Click(window, "btBehavioural");
  auto* pages = window.findChild<QTabWidget*>("PageControl1");
  const char* names[] = {"reachability_controls", "reachability_graph", "reachability_balance", "reachability_stats"};
  for (int page = 0; page < pages->count() && page < 4; ++page) {
    pages->setCurrentIndex(page);
    Save(window, names[page]);
  }
}

void Structural(gui::TfmMain& main) {
  gui::TfmInvar window(main.Document(), &main);
  window.show();
  Click(window, "btCalculate");
  for (int wait = 0; wait < 50 && window.Working(); ++wait) Settle(100);
  Save(window, "structural");
}

void MeasureSelection(gui::TfmMain& main) {
  tessaly::performance::MeasureLists lists;
  for (const char* place : {"Ready", "Made", "Buffer", "Slots"}) lists.places.emplace_back(place);
  for (const char* transition : {"Tproduce", "Tdeliver"}) lists.transitions.emplace_back(transition);
  for (int kind = 0; kind < 8; ++kind) {
    lists.kinds.emplace_back(tessaly::performance::KindText(static_cast<tessaly::performance::MeasureKind>(kind)));
  }
  gui::TfmAddElem dialog(main.Document(), lists, std::nullopt, [](const std::string&) { return true; }, &main);
  dialog.show();
  Save(dialog, "measure_selection");
}

void BigChart(gui::TfmMain& main) {
  gui::TChartForm chart(&main);
  chart.show();
  Save(chart, "big_chart");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: tessaly_screenshots OUTPUT_FOLDER\n");
    return 2;
  }
  output = QDir(argv[1]);
  output.mkpath(".");
  const QString samples = TESSALY_SAMPLES_DIR;
  gui::TfmMain main;
  main.show();
  main.Samples().SetFolder(samples.toStdString());
  if (!main.OpenNet((samples + "/ProducerConsumer.pn2").toStdString())) return 1;
  EditorWindows(main);
  Simulation(main);
  Reachability(main);
  Structural(main);
  MeasureSelection(main);
  BigChart(main);
  main.Help().ShowContext(tessaly::gui::TfmHelp::Contexts().front());
  main.Help().resize(760, 560);
  Save(main.Help(), "help_browser");
  return 0;
}
