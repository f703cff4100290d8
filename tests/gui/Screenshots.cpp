// Takes the pictures of the manual and the README from the real windows,
// offscreen, on the sample nets: tessaly_screenshots OUTPUT_FOLDER
// With --pages it shows every page of the manual in the help browser instead.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QLineSeries>
#include <QChartView>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <set>

#include "analysis/TStohAnalyze.h"
#include "analysis/TTransAnalyze.h"
#include "analysis/TfmAddElem.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "analysis/TfmAnalyze_1.h"
#include "analysis/TfmInvar.h"
#include "app/TfmEditObjectsProperties.h"
#include "app/HelpContexts.h"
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

// Set in main before any picture is taken; every Save writes its PNG into this folder.
QDir output;

// qWait keeps the event loop running, so pending layouts, paints and timers happen during the
// pause.
void Settle(int milliseconds = 200) { QTest::qWait(milliseconds); }

void Save(QWidget& window, const char* name) {
  // Settling first lets the window finish painting before it is grabbed; a failed write is
  // reported and the run goes on.
  Settle();
  const QString path = output.filePath(QString(name) + ".png");
  if (!window.grab().save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

void Click(QWidget& window, const char* button) {
  // A button that is not found is skipped, so the run still finishes and the picture shows the
  // window unchanged.
  if (auto* found = window.findChild<QPushButton*>(button)) found->click();
}

// Clicks a button that opens a modal window later, from the event loop, so
// the caller goes on while the modal window runs.
void ClickLater(QWidget& window, const char* button) {
  // A zero-delay single shot runs on the next pass of the event loop; with the window as context
  // it is dropped if the window is destroyed first.
  QTimer::singleShot(0, &window, [&window, button] { Click(window, button); });
}

// Photographs the modal windows the simulation window opens as they come up:
// the 2D graph (built first), the 3D choice, then the surface it builds.
class ModalPhotographer {
 public:
  ModalPhotographer() {
    // Checks for a new modal dialog every 100 ms.
    timer_.setInterval(100);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start();
  }

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    auto* dialog = qobject_cast<QDialog*>(modal);
    // busy_ stops re-entry: Save waits through the event loop, where this timer can fire again
    // while a dialog is still being handled.
    if (dialog == nullptr || busy_) return;
    busy_ = true;
    const QString kind = dialog->metaObject()->className();
    // A 3D choice dialog seen before is active again once its surface window has closed, so it is
    // now closed without a second picture.
    if (seen_.count(dialog) != 0) {
      dialog->reject();
    } else if (kind == "tessaly::gui::Tfm2DShow") {
      if (auto* x = dialog->findChild<QComboBox*>("cbX")) x->setCurrentText("Time");
      // Y takes the first entry unless that entry is Time, then the second, so the two axes never
      // both show Time.
      if (auto* y = dialog->findChild<QComboBox*>("cbY")) y->setCurrentIndex(y->findText("Time") == 0 ? 1 : 0);
      Click(*dialog, "btBuild");
      Save(*dialog, "graph_2d");
      dialog->reject();
    } else if (kind == "tessaly::gui::Tfm3DSelect") {
      seen_.insert(dialog);
      Save(*dialog, "show_3d");
      // Build opens the surface as another modal window; clicking later lets this call return and
      // clear busy_, so the next poll can photograph the surface.
      ClickLater(*dialog, "btBuild");
    } else if (kind == "tessaly::gui::Tfm3dMath") {
      Save(*dialog, "surface");
      dialog->reject();
    } else {
      // Any other dialog is still photographed, as "unexpected", and closed so the sequence cannot
      // stall.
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
  main.Designer().resize(720, 560);
  Save(main.Designer(), "designer");
  main.Document().SelectOnly(main.Document().FindObject("Tproduce"));
  // The selection-changed callback is called directly, when set, so the inspector shows Tproduce
  // before its picture.
  if (main.Document().onSelectionChanged) main.Document().onSelectionChanged();
  Save(main.Inspector(), "inspector");
  // The selection is cleared again before the samples picture.
  main.Document().SelectOnly(nullptr);
  if (main.Document().onSelectionChanged) main.Document().onSelectionChanged();
  Save(main.Samples(), "samples");
  gui::TfmEditObjectsProperties properties(main.Document(), &main);
  properties.show();
  Settle();
  auto* classes = properties.findChild<QComboBox*>("cbClass");
  classes->setCurrentIndex(classes->findText("TclsNodeDiscrete"));
  auto* entries = properties.findChild<QComboBox*>("cbProperty");
  // There is no break, so the last entry ending in ".Tokens" ends up selected.
  for (int entry = 0; entry < entries->count(); ++entry) {
    if (entries->itemText(entry).endsWith(".Tokens")) entries->setCurrentIndex(entry);
  }
  Save(properties, "object_properties");
  auto* place = dynamic_cast<tessaly::model::TclsNodeDiscrete*>(main.Document().FindObject("Buffer"));
  // The formula editor picture is taken only when Buffer is a discrete place, using that place's
  // cost formula.
  if (place != nullptr) {
    gui::TfmFormulaEditor editor(main.Document(), place->Cost(), false, &main);
    editor.show();
    Save(editor, "formula_editor");
  }
}

void Simulation(gui::TfmMain& main) {
  gui::TfmSimlation window(main.Document(), main.Files().Caption(), &main);
  // History is checked and a graph added before Start, so the 600 ms run fills both the history
  // table and the curve.
  window.findChild<QSlider*>("tb")->setValue(100);
  window.show();
  window.findChild<QComboBox*>("cbObject")->setCurrentText("Buffer");
  Click(window, "btAddGraph");
  Click(window, "btShow");
  window.findChild<QCheckBox*>("cbHistory")->setChecked(true);
  Click(window, "btStart");
  Settle(600);
  Click(window, "btStop");
  auto* tabs = window.findChild<QTabWidget*>("PCgraph");
  Save(window, "simulation_history");
  // The history picture is taken on the current tab first; then the last tab, the graph just
  // added, is shown.
  tabs->setCurrentIndex(tabs->count() - 1);
  Save(window, "simulation");
  // The photographer lives until this function returns, covering the 2D window in the first 1.5 s
  // and the 3D choice and surface in the next 3 s.
  ModalPhotographer photographer;
  ClickLater(window, "bt2D");
  Settle(1500);
  ClickLater(window, "bt3D");
  Settle(3000);
}

// The balance page on a net with continuous places.
void Balance(gui::TfmMain& main, const QString& samples) {
  // Opening TankSystem replaces the current net; if it fails to open, no balance picture is taken.
  if (!main.OpenNet((samples + "/TankSystem.pn2").toStdString())) return;
  gui::TfmAnalyze_1 window(main.Document(), main.Files().Caption(), &main.Help(), &main);
  window.show();
  window.findChild<QCheckBox*>("CheckBox4")->setChecked(true);
  Click(window, "btBuildGraph");
  // Waits at most 50 × 100 ms = 5 s for the reachability graph; the picture is taken even if it is
  // not done.
  for (int wait = 0; wait < 50 && !window.Session().GraphBuilt(); ++wait) Settle(100);
  window.findChild<QTabWidget*>("PageControl1")->setCurrentIndex(gui::TfmAnalyze_1::kBalancePage);
  Save(window, "reachability_balance");
}

void Reachability(gui::TfmMain& main) {
  gui::TfmAnalyze_1 window(main.Document(), main.Files().Caption(), &main.Help(), &main);
  window.show();
  Click(window, "btBuildGraph");
  for (int wait = 0; wait < 50 && !window.Session().GraphBuilt(); ++wait) Settle(100);
  Click(window, "btBehavioural");
  auto* pages = window.findChild<QTabWidget*>("PageControl1");
  // Each page of the analysis tabs is paired with the file name of its picture.
  const struct {
    int page;
    const char* name;
  } shots[] = {{gui::TfmAnalyze_1::kControlsPage, "reachability_controls"},
               {gui::TfmAnalyze_1::kGraphPage, "reachability_graph"},
               {gui::TfmAnalyze_1::kStatsPage, "reachability_stats"}};
  for (const auto& shot : shots) {
    pages->setCurrentIndex(shot.page);
    Save(window, shot.name);
  }
}

void Structural(gui::TfmMain& main) {
  gui::TfmInvar window(main.Document(), &main);
  window.show();
  Click(window, "btCalculate");
  // The same 5 s bound applies to the invariant calculation.
  for (int wait = 0; wait < 50 && window.Working(); ++wait) Settle(100);
  window.findChild<QTabBar*>("tcMatrices")->setCurrentIndex(tessaly::invariants::kTabPInvariants);
  Save(window, "structural");
}

// The performance windows need the graph of their net written where they
// read it.
std::filesystem::path BuildGraph(gui::TfmMain& main, const QTemporaryDir& folder) {
  // The graph file goes into the caller's temporary folder, which is declared before the window
  // and so is removed only after it.
  const std::filesystem::path graph = folder.filePath("current.rag").toStdString();
  tessaly::Progress progress;
  tessaly::reachability::ReachabilitySession builder(main.Document(), progress);
  // The session builds hidden, writes the graph to the set file and is closed; only that file is
  // used afterwards.
  builder.SetVisible(false);
  builder.SetCurrentGraphFile(graph);
  builder.Build();
  builder.Close();
  return graph;
}

void Choose(QWidget& window, const char* box, const QString& text) {
  auto* choice = window.findChild<QComboBox*>(box);
  choice->setCurrentText(text);
  // setCurrentText does not emit textActivated, which Qt sends only for a user's pick, so it is
  // emitted here to run the window's handlers.
  emit choice->textActivated(text);
}

void Type(QWidget& window, const char* field, const QString& text) {
  window.findChild<QLineEdit*>(field)->setText(text);
}

void RunUntilIdle(gui::MeasureWindow& window) {
  Click(window, "btStart");
  // Waits at most 300 × 100 ms = 30 s for the run to end.
  for (int wait = 0; wait < 300 && window.Running(); ++wait) Settle(100);
}

// The big chart from the preview, as a double click on it gives.
void BigChart(gui::TfmMain& main, QChart& preview) {
  // Rebuilds the preview's line series on a fresh chart; series of any other type are skipped.
  gui::TChartForm chart(&main);
  chart.Chart().setTitle(preview.title());
  for (QAbstractSeries* series : preview.series()) {
    auto* from = qobject_cast<QLineSeries*>(series);
    if (from == nullptr) continue;
    auto* copy = new QLineSeries;
    copy->setName(from->name());
    // Each copy is a new series with the same name and points, so the preview chart is left as it
    // was.
    copy->append(from->points());
    copy->setPointsVisible(true);
    chart.Chart().addSeries(copy);
  }
  // Axes are created after every series is added, so they cover all of them.
  chart.Chart().createDefaultAxes();
  chart.show();
  Save(chart, "big_chart");
}

void SteadyState(gui::TfmMain& main, const QString& samples) {
  if (!main.OpenNet((samples + "/MachineRepairman.pn2").toStdString())) return;
  QTemporaryDir folder;
  gui::TStohAnalyze window(main.Document(), BuildGraph(main, folder), &main);
  if (!window.Open()) return;
  window.show();
  // Measures the token count of place Up, swept over Lmrepair from 0.5 to 2 in steps of 0.5, which
  // gives four values: 0.5, 1, 1.5 and 2.
  window.AddChosen({std::string(tessaly::performance::KindText(tessaly::performance::MeasureKind::TokensCount)), "Up"});
  Choose(window, "cbArg1", "Lmrepair");
  Type(window, "edArg1Initial", "0.5");
  Type(window, "edArg1Final", "2");
  Type(window, "edArg1Step", "0.5");
  RunUntilIdle(window);
  auto* values = window.findChild<QTreeWidget*>("lvValues");
  // The first result row is made current before the pictures, when there is one.
  if (values->topLevelItemCount() > 0) values->setCurrentItem(values->topLevelItem(0));
  auto* pages = window.findChild<QTabWidget*>("PageControl1");
  pages->setCurrentIndex(gui::MeasureWindow::kValuesPage);
  Save(window, "steady_state");
  pages->setCurrentIndex(gui::MeasureWindow::kResultsPage);
  Save(window, "steady_state_results");
  pages->setCurrentIndex(gui::MeasureWindow::kValuesPage);
  BigChart(main, *window.findChild<QChartView*>("chPreview")->chart());

  gui::TfmAddElem dialog(main.Document(), window.Lists(), std::nullopt, [](const std::string&) { return true; }, &main);
  dialog.show();
  Save(dialog, "measure_selection");

  // A second argument makes a surface.
  Choose(window, "cbArg2", "M(Up)");
  Type(window, "edArg2Initial", "1");
  Type(window, "edArg2Final", "3");
  RunUntilIdle(window);
  if (values->topLevelItemCount() > 0) values->setCurrentItem(values->topLevelItem(0));
  ModalPhotographer photographer;
  ClickLater(window, "bt3D");
  Settle(2000);
}

void Transient(gui::TfmMain& main, const QString& samples) {
  if (!main.OpenNet((samples + "/MM1KQueue.pn2").toStdString())) return;
  QTemporaryDir folder;
  gui::TTransAnalyze window(main.Document(), BuildGraph(main, folder), &main);
  if (!window.Open()) return;
  window.show();
  // The transient window measures the token count of place Queue in the MM1KQueue sample.
  window.AddChosen({std::string(tessaly::performance::KindText(tessaly::performance::MeasureKind::TokensCount)), "Queue"});
  Type(window, "edArg1Final", "5");
  Type(window, "edArg1Step", "21");
  RunUntilIdle(window);
  auto* values = window.findChild<QTreeWidget*>("lvValues");
  if (values->topLevelItemCount() > 0) values->setCurrentItem(values->topLevelItem(0));
  Save(window, "transient");
}

}  // namespace

// Every page of the manual as the help browser shows it, to read them over
// after a change.
int ManualPages() {
  gui::TfmHelp help;
  help.resize(820, 900);
  // One picture per help context. The name comes from its page with '#' turned into '_' and
  // ".html" removed, so a page "intro.html#start" would become page_intro_start.
  for (const int context : gui::TfmHelp::Contexts()) {
    help.ShowContext(context);
    Save(help, qPrintable("page_" + gui::TfmHelp::PageOf(context).replace('#', '_').remove(".html")));
  }
  return 0;
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Either one argument, the output folder, or --pages followed by the folder; in both cases the
  // folder is the last argument.
  const bool pages = argc == 3 && QString(argv[1]) == "--pages";
  if (argc != 2 && !pages) {
    std::fprintf(stderr, "usage: tessaly_screenshots [--pages] OUTPUT_FOLDER\n");
    // Exit code 2 means wrong usage; 1 means the first sample failed to open.
    return 2;
  }
  output = QDir(argv[argc - 1]);
  output.mkpath(".");
  if (pages) return ManualPages();
  const QString samples = TESSALY_SAMPLES_DIR;
  gui::TfmMain main;
  main.show();
  main.Samples().SetFolder(samples.toStdString());
  // ProducerConsumer is the net for the editor, simulation, reachability and structural pictures;
  // Balance, SteadyState and Transient each open their own net, so they come last.
  if (!main.OpenNet((samples + "/ProducerConsumer.pn2").toStdString())) return 1;
  EditorWindows(main);
  Simulation(main);
  Reachability(main);
  Structural(main);
  Balance(main, samples);
  SteadyState(main, samples);
  Transient(main, samples);
  main.Help().resize(820, 640);
  main.Help().ShowContext(tessaly::gui::help::kGettingStarted);
  Save(main.Help(), "help_browser");
  main.Help().ShowContext(tessaly::gui::help::kReachabilityStats);
  Save(main.Help(), "help_browser_reachability");
  return 0;
}
