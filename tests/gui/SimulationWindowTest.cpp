/*
 * Tests the simulation window on a two-place cycle net: its starting state and control names,
 * Start and Stop and which controls are enabled during and after a run, a single Step, Reset,
 * graph and formula tabs, the result-view buttons, closing a graph tab, saving the history,
 * errors, and every way of closing. The Cycle fixture opens the net, keeps pointers to its two
 * places and opens a TfmSimlation at full speed. Runs and steps go on through the event loop, so
 * tests wait with QTRY_VERIFY until Idle() (stop flag set and no step running) before reading the
 * time or the marking. Modal dialogs are answered by OnNextModal from the support header.
 */
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

#include "app/TfmMain.h"
#include "editor/DesignerCanvas.h"
#include "editor/TfmDesignerForm.h"
#include "editor/TfmFormulaEditor.h"
#include "model/Places.h"
#include "simulation/TfmSimlation.h"
#include "support/ModalWindows.h"

using tessaly::gui::TfmMain;
using tessaly::gui::TfmSimlation;
using tessaly::model::TclsNodeDiscrete;

namespace {

// The two-place cycle p1 -> t1 -> p2 -> t2 -> p1, delays 1, one token in p1,
// with its simulation window open beside the main window.
struct Cycle {
  Cycle() {
    // If the net fails to open, the fixture returns with no window, which the first test checks.
    if (!main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/cycle.pn2")) return;
    // dynamic_cast yields null if the object is missing or is not a discrete place.
    p1 = dynamic_cast<TclsNodeDiscrete*>(main.Document().FindObject("p1"));
    p2 = dynamic_cast<TclsNodeDiscrete*>(main.Document().FindObject("p2"));
    window = std::make_unique<TfmSimlation>(main.Document(), main.Files().Caption(), &main);
    // Full speed: the walk-through is about what a step does, not how long
    // its frames stay on screen.
    Control<QSlider>("tb")->setValue(100);
    window->show();
  }
  // Defaults to QPushButton, so a plain Control("btStart") returns the button type.
  template <class T = QPushButton>
  T* Control(const char* name) const {
    return window->findChild<T*>(name);
  }
  void Click(const char* name) const {
    QPushButton* button = Control(name);
    // click() does nothing on a disabled button, so checking isEnabled makes such a click fail the
    // test under the control's name.
    QVERIFY2(button != nullptr && button->isEnabled(), name);
    button->click();
  }
  // Which of the run buttons are enabled, by name.
  std::map<QString, bool> Enabling() const {
    std::map<QString, bool> enabled;
    for (const char* name : {"btStart", "btStop", "btStep", "btReset", "bt2D", "bt3D", "btAddGraph", "btFormula",
                             "cbHistory", "btSaveHistory", "SEtime_step", "btSaveInitialData"}) {
      enabled[name] = Control<QWidget>(name)->isEnabled();
    }
    return enabled;
  }
  bool Idle() const { return window->Session().StopFlag() && !window->StepRunning(); }
  // Tab 0 is the history; each added graph or formula gets a tab after it.
  QTabWidget& Tabs() const { return *Control<QTabWidget>("PCgraph"); }

  TfmMain main;
  TclsNodeDiscrete* p1 = nullptr;
  TclsNodeDiscrete* p2 = nullptr;
  std::unique_ptr<TfmSimlation> window;
};

}  // namespace

class SimulationWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensCollapsedWithTheDefaultTimeStepAndNamedControls() {
    Cycle net;
    QVERIFY(net.window);
    QCOMPARE(net.window->windowTitle(), QString("Simulation"));
    QCOMPARE(net.Control<QLabel>("lbTime")->text(), QString("Time: 00.00"));
    auto* step = net.Control<QDoubleSpinBox>("SEtime_step");
    // Both delays are 1, so the default step is 1.0.
    QCOMPARE(step->value(), 1.0);  // the smallest delay
    QCOMPARE(step->minimum(), 0.01);
    QCOMPARE(step->maximum(), 10.0);
    QCOMPARE(net.Control<QSlider>("tb")->maximum(), 100);
    QVERIFY(net.Tabs().isHidden());
    QCOMPARE(net.Tabs().tabText(0), QString("History"));
    QCOMPARE(net.Control<QComboBox>("cbObject")->currentText(), QString("p1"));
    QCOMPARE(net.Control<QComboBox>("cbProperty")->currentText(), QString("TOKENS"));
    QVERIFY(net.main.Document().SimulationMode());
    for (QWidget* control : net.window->findChildren<QWidget*>()) {
      if (control->objectName().isEmpty()) continue;  // parts of Qt's own widgets
      // Every named button, combo box, spin box or slider must have an accessible name; a failure
      // gives the object name and class.
      if (control->inherits("QAbstractButton") || control->inherits("QComboBox") ||
          control->inherits("QAbstractSpinBox") || control->inherits("QSlider")) {
        QVERIFY2(!control->accessibleName().isEmpty(),
                 qPrintable(control->objectName() + " " + control->metaObject()->className()));
      }
    }
  }

  void startRunsUntilStopAndEveryControlFollowsTheRun() {
    Cycle net;
    net.Control<QSlider>("tb")->setValue(100);
    net.Click("btStart");
    std::map<QString, bool> running = net.Enabling();
    // While running, btStop must be the only one of the twelve controls still enabled.
    for (const auto& [name, enabled] : running) QCOMPARE(enabled, name == "btStop");
    // With delays of 1 the token goes p1 to p2 and back every 2 time units, so time 4 means at
    // least two full rounds.
    QTRY_VERIFY(net.window->Session().Time() >= 4);
    QTRY_VERIFY(net.Control<QLabel>("lbTime")->text() != "Time: 00.00");
    net.Click("btStop");
    QTRY_VERIFY(net.Idle());
    const double stoppedAt = net.window->Session().Time();
    // After 50 ms the time must not have moved, which shows the run really stopped.
    QTest::qWait(50);
    QCOMPARE(net.window->Session().Time(), stoppedAt);
    for (const auto& [name, enabled] : net.Enabling()) {
      // Once idle, these six are enabled again; btStop, btAddGraph, btFormula, cbHistory,
      // SEtime_step and btSaveInitialData must be disabled.
      const bool idle = name == "btStart" || name == "btStep" || name == "btReset" || name == "bt2D" ||
                        name == "bt3D" || name == "btSaveHistory";
      QVERIFY2(enabled == idle, qPrintable(name));
    }
    // The token went round: one of the two places holds it.
    QCOMPARE(net.p1->Tokens() + net.p2->Tokens(), 1.0);
  }

  void stepMakesExactlyOneStepAndLeavesTheWindowIdle() {
    Cycle net;
    // A step of 0.5 leaves the time at 0.5, shown as "Time: 00.50".
    net.Control<QDoubleSpinBox>("SEtime_step")->setValue(0.5);
    net.Click("btStep");
    QTRY_VERIFY(net.Idle());
    QTest::qWait(30);
    QCOMPARE(net.window->Session().Time(), 0.5);
    QCOMPARE(net.Control<QLabel>("lbTime")->text(), QString("Time: 00.50"));
    QVERIFY(net.Control("btStart")->isEnabled());
    QVERIFY(!net.Control("btStop")->isEnabled());
  }

  void resetPutsTheMarkingBackAndEmptiesCurvesAndHistory() {
    Cycle net;
    // History and a graph are switched on before the steps, so Reset has rows and curve points to
    // clear.
    net.Control<QCheckBox>("cbHistory")->setChecked(true);
    net.Click("btAddGraph");
    for (int i = 0; i < 2; ++i) {
      net.Click("btStep");
      QTRY_VERIFY(net.Idle());
    }
    QCOMPARE(net.p1->Tokens(), 0.0);  // t1 fired at time 1
    auto* history = net.Control<QTableView>("sgHistory")->model();
    QVERIFY(history->rowCount() >= 2);
    // Tab 1 is the p1_TOKENS graph; its first series is the recorded curve.
    auto* curve = qobject_cast<QLineSeries*>(net.Tabs().widget(1)->findChild<QChartView*>()->chart()->series().at(0));
    QVERIFY(curve->count() > 0);

    net.Click("btReset");
    QCOMPARE(net.window->Session().Time(), 0.0);
    QCOMPARE(net.Control<QLabel>("lbTime")->text(), QString("Time: 00.00"));
    QCOMPARE(net.p1->Tokens(), 1.0);
    QCOMPARE(net.p2->Tokens(), 0.0);
    QCOMPARE(history->rowCount(), 0);
    QCOMPARE(curve->count(), 0);
    // With nothing recorded after Reset, bt2D is disabled again.
    QVERIFY(!net.Control("bt2D")->isEnabled());
  }

  void addingTheSameGraphTwiceMakesOneTabAndAFormulaTwiceMakesTwo() {
    Cycle net;
    QVERIFY(!net.Control("btShow")->isEnabled());
    net.Click("btAddGraph");
    net.Click("btAddGraph");
    // Adding p1_TOKENS twice gives one graph tab after History, 2 tabs in all; each accepted
    // formula adds its own tab, named "1", even when repeated.
    QCOMPARE(net.Tabs().count(), 2);
    QCOMPARE(net.Tabs().tabText(1), QString("p1_TOKENS"));
    for (int i = 0; i < 2; ++i) {
      OnNextModal<QDialog> accept([](QDialog& editor) { editor.accept(); });
      net.Click("btFormula");
      QVERIFY(accept.seen);
    }
    QCOMPARE(net.Tabs().count(), 4);
    QCOMPARE(net.Tabs().tabText(2), QString("1"));
    QCOMPARE(net.Tabs().tabText(3), QString("1"));
    // The document's graph list holds 3 entries: p1_TOKENS and the two formulas.
    QCOMPARE(net.main.Document().GraphList().size(), std::size_t{3});

    // Show>>> opens the graph area below the panels and Hide<<< closes it.
    QPushButton* show = net.Control("btShow");
    QVERIFY(show->isEnabled());
    const int collapsed = net.window->height();
    show->click();
    QVERIFY(net.Tabs().isVisible());
    // Show grows the window by exactly 233 pixels and Hide brings it back to its collapsed height.
    QCOMPARE(net.window->height(), collapsed + 233);
    QCOMPARE(show->text(), QString("Hide<<<"));
    show->click();
    QVERIFY(net.Tabs().isHidden());
    QCOMPARE(net.window->height(), collapsed);
    QCOMPARE(show->text(), QString("Show>>>"));
  }

  void theViewButtonsOpenTheResultViewsOnTheRecordedCurves() {
    Cycle net;
    net.Click("btAddGraph");
    for (int i = 0; i < 4; ++i) {
      net.Click("btStep");
      QTRY_VERIFY(net.Idle());
    }
    QString seen;
    // The view is closed first and read afterwards; the object still exists while the lambda runs.
    auto look = [&](QDialog& view) {
      seen = view.windowTitle();
      view.reject();
      auto* x = view.findChild<QComboBox*>("cbX");
      QVERIFY(x != nullptr);
      QVERIFY(x->findText("Time") >= 0);
      QVERIFY(x->findText("p1_TOKENS") >= 0);
    };
    {
      OnNextModal<QDialog> twoD(look);
      net.Click("bt2D");
      QVERIFY(twoD.seen);
      QCOMPARE(seen, QString("2D Graph"));
    }
    {
      OnNextModal<QDialog> threeD(look);
      net.Click("bt3D");
      QVERIFY(threeD.seen);
      QCOMPARE(seen, QString("3D show"));
    }
  }

  void closeGraphRemovesTheTabAndItsEntryForGood() {
    Cycle net;
    net.Click("btAddGraph");
    net.Control<QComboBox>("cbObject")->setCurrentText("p2");
    net.Click("btAddGraph");
    // Tabs are now History, p1_TOKENS and p2_TOKENS.
    QCOMPARE(net.Tabs().tabText(2), QString("p2_TOKENS"));
    QWidget* page = net.Tabs().widget(1);
    auto* close = page->findChild<QPushButton*>("btCloseGraph");
    // The close button sits at the top of its page: y 1, height 19, at least 70 wide and at x 230
    // or more.
    QCOMPARE(close->y(), 1);
    QCOMPARE(close->height(), 19);
    QVERIFY(close->x() >= 230 && close->width() >= 70);
    close->click();
    QCOMPARE(net.Tabs().count(), 2);
    QCOMPARE(net.Tabs().tabText(1), QString("p2_TOKENS"));
    QCOMPARE(net.main.Document().GraphList(), std::vector<std::string>{"p2_TOKENS"});
    // The curve left is still fed.
    net.Click("btStep");
    QTRY_VERIFY(net.Idle());
    // After one more step the remaining graph, now the first in the session, holds exactly one
    // point.
    QCOMPARE(net.window->Session().GraphTabs().at(0).points.size(), std::size_t{1});
  }

  void theHistoryIsSavedToTheChosenFile() {
    Cycle net;
    net.Control<QCheckBox>("cbHistory")->setChecked(true);
    for (int i = 0; i < 2; ++i) {
      net.Click("btStep");
      QTRY_VERIFY(net.Idle());
    }
    QTemporaryDir folder;
    const QString path = folder.filePath("history.txt");
    OnNextModal<QFileDialog> choose([&](QFileDialog& dialog) {
      dialog.selectFile(path);
      static_cast<QDialog&>(dialog).accept();
    });
    net.Click("btSaveHistory");
    QVERIFY(choose.seen);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Lines end in CRLF, so splitting on '\n' leaves a trailing '\r' on each line.
    QCOMPARE(lines.at(0), QByteArray("; Simulation history file. Generated by TSLY\r"));
    QCOMPARE(lines.at(1), "; Generated from " + QByteArray::fromStdString(net.main.Files().Caption()) +
                              " Petri net file.\r");
    QVERIFY2(lines.at(5).startsWith("#=1;  d=0.00;  M= ( 1p1 );  "), lines.at(5).constData());
  }

  void aFileThatCannotBeWrittenIsAnErrorAndTheTableStays() {
    Cycle net;
    net.Control<QCheckBox>("cbHistory")->setChecked(true);
    net.Click("btStep");
    QTRY_VERIFY(net.Idle());
    auto* history = net.Control<QTableView>("sgHistory")->model();
    const int rows = history->rowCount();
    QTemporaryDir folder;
    OnNextModal<QFileDialog> choose([&](QFileDialog& dialog) {
      // A subfolder that does not exist makes the write fail, which must show an "Error" box.
      dialog.selectFile(folder.filePath("missing/history.txt"));
      static_cast<QDialog&>(dialog).accept();
    });
    QString error;
    OnNextModal<QMessageBox> dismiss([&](QMessageBox& box) {
      error = box.windowTitle();
      box.accept();
    });
    net.Click("btSaveHistory");
    QTRY_VERIFY(dismiss.seen);
    QCOMPARE(error, QString("Error"));
    // A failed save leaves the history table as it was.
    QCOMPARE(history->rowCount(), rows);
  }

  void aFormulaErrorDuringARunIsShownAndTheWindowGoesIdle() {
    Cycle net;
    // The first window is dropped and the graph list given an unknown name; the new window reads
    // that list, so its first run hits the bad entry.
    net.window.reset();
    net.main.Document().GraphList().push_back("nosuch_TOKENS");
    net.window = std::make_unique<TfmSimlation>(net.main.Document(), "", &net.main);
    net.window->show();
    OnNextModal<QMessageBox> dismiss([](QMessageBox& box) { box.accept(); });
    net.Click("btStart");
    QTRY_VERIFY(dismiss.seen);
    QTRY_VERIFY(net.Idle());
    QVERIFY(net.Control("btStart")->isEnabled());
    QVERIFY(!net.Control("btStop")->isEnabled());
  }

  void everyWayOfClosingPutsTheMarkingBackButNotDuringARun() {
    Cycle net;
    net.Control<QSlider>("tb")->setValue(100);
    net.Click("btStart");
    // Waits until t1 has fired, so the marking differs from the start when close is tried.
    QTRY_VERIFY(net.p1->Tokens() == 0);
    // The title bar and Esc are refused while the run goes on.
    net.window->close();
    QTest::keyClick(net.window.get(), Qt::Key_Escape);
    QVERIFY(net.window->isVisible());
    net.Click("btStop");
    QTRY_VERIFY(net.Idle());
    // Stopped with the token back home: step it on again.
    for (int i = 0; i < 4 && net.p1->Tokens() != 0; ++i) {
      net.Click("btStep");
      QTRY_VERIFY(net.Idle());
    }
    QCOMPARE(net.p1->Tokens(), 0.0);
    net.window->close();  // the title bar, now idle
    QVERIFY(!net.window->isVisible());
    // Closing while idle puts back the starting marking and leaves simulation mode.
    QCOMPARE(net.p1->Tokens(), 1.0);
    QCOMPARE(net.p2->Tokens(), 0.0);
    QVERIFY(!net.main.Document().SimulationMode());
  }

  void closeDuringARunStopsItAndPutsTheMarkingBack() {
    Cycle net;
    net.Click("btStart");
    QTRY_VERIFY(net.window->Session().Time() >= 2);
    net.Click("btClose");
    QTRY_VERIFY(!net.window->isVisible());
    QCOMPARE(net.p1->Tokens(), 1.0);
    QCOMPARE(net.p2->Tokens(), 0.0);
    // After 30 ms the time must be unchanged, which shows close also ended the run.
    const double closedAt = net.window->Session().Time();
    QTest::qWait(30);
    QCOMPARE(net.window->Session().Time(), closedAt);
  }

  // A click inside a step (its frames dispatch events) must not pull the
  // window or the marking away under the step.
  void closeClickedInTheMiddleOfAStepTakesEffectAfterIt() {
    Cycle net;
    struct ClickInStep : QObject {
      Cycle* net = nullptr;
      bool clicked = false;
      // Paint events on the canvas come from the step's frames, so the click lands inside a step
      // once time has reached 1; returning false lets the paint go on.
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !clicked && net->window->StepRunning() &&
            net->window->Session().Time() >= 1) {
          clicked = true;
          net->Control("btClose")->click();
          // Both are read right after the click: the step must still be running and the window
          // still shown.
          stepStillRunning = net->window->StepRunning();
          visibleAfterClick = net->window->isVisible();
        }
        return false;
      }
      bool stepStillRunning = false, visibleAfterClick = false;
    } filter;
    filter.net = &net;
    // The main window is shown so the canvas exists on screen and paints during the frames.
    net.main.show();  // and with it the canvas, which paints in the frames
    net.main.Designer().Canvas().installEventFilter(&filter);
    net.Click("btStart");
    QTRY_VERIFY(filter.clicked);
    QVERIFY(filter.stepStillRunning);
    QVERIFY(filter.visibleAfterClick);
    QTRY_VERIFY(!net.window->isVisible());
    QCOMPARE(net.p1->Tokens(), 1.0);
    QCOMPARE(net.p2->Tokens(), 0.0);
    net.main.Designer().Canvas().removeEventFilter(&filter);
  }

  void theSimulationButtonOpensTheWindowAndHandsTheCanvasBack() {
    TfmMain main;
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/cycle.pn2"));
    QAction* simulate = main.findChild<QAction*>("acSimulation");
    QVERIFY(simulate != nullptr);
    QCOMPARE(simulate->text(), QString("SIMULATION"));
    QCOMPARE(simulate->toolTip(), QString("Simulate"));
    auto* bar = main.findChild<QToolBar*>("tbTools");
    QCOMPARE(bar->widgetForAction(simulate)->accessibleName(), QString("Simulate"));
    bool inSimulationMode = false;
    // The button opens the window as a modal; the handler runs one step, waits until idle, then
    // closes it, all inside that modal loop.
    OnNextModal<TfmSimlation> run([&](TfmSimlation& window) {
      inSimulationMode = main.Document().SimulationMode();
      window.findChild<QPushButton*>("btStep")->click();
      // On failure QTRY_VERIFY returns from the lambda only, but the test is still marked failed.
      QTRY_VERIFY(window.Session().StopFlag() && !window.StepRunning());
      window.findChild<QPushButton*>("btClose")->click();
    });
    simulate->trigger();
    QVERIFY(run.seen);
    QVERIFY(inSimulationMode);
    QVERIFY(!main.Document().SimulationMode());
    // After the modal window closes, the document has left simulation mode and p1 holds its token
    // again.
    QCOMPARE(dynamic_cast<TclsNodeDiscrete*>(main.Document().FindObject("p1"))->Tokens(), 1.0);
  }
};

QTEST_MAIN(SimulationWindowTest)
#include "SimulationWindowTest.moc"
