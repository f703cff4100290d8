/*
 * Drives the reachability graph window as a user would: each test opens a net from the test data,
 * builds its graph with a click and checks the lists, labels, buttons, net markings and files the
 * window leaves behind. Opened owns a temporary folder, a main window and the analysis window, and
 * points the window's current graph file into that folder before showing it. Long builds and steps
 * are watched from single-shot timers that fire while the click that started them is still
 * running. The last test instead reaches the modal window through the main window's menu action by
 * polling for the active modal widget.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>
#include <memory>

#include "../../bench/KanbanNet.h"
#include "analysis/TfmAnalyze_1.h"
#include "app/TfmHelp.h"
#include "app/TfmMain.h"
#include "model/KelDesigner.h"
#include "model/Places.h"

using tessaly::gui::TfmAnalyze_1;
using tessaly::gui::TfmMain;
using tessaly::model::TclsNodeDiscrete;

namespace {

// Only joins the name onto the test data's nets folder; a wrong name shows up as a failed OpenNet
// in Opened.
QString DataNet(const char* name) { return QString(TESSALY_TEST_DATA_DIR "/nets/") + name; }

// A net opened in the main window with its reachability window beside it;
// the window writes "current.rag" into a folder of the test's own.
struct Opened {
  // When OpenNet fails, `window` stays null, and every test's QVERIFY(net.window) stops it before
  // any Find dereferences that null window.
  explicit Opened(const QString& path) {
    if (!main.OpenNet(path.toStdString())) return;
    window = std::make_unique<TfmAnalyze_1>(main.Document(), main.Files().Caption(), &main.Help(), &main);
    // Set before show, so every build this window runs writes current.rag into the test's own
    // folder.
    window->Session().SetCurrentGraphFile(CurrentGraph().toStdString());
    window->show();
  }
  QString CurrentGraph() const { return folder.filePath("current.rag"); }
  template <class W>
  W* Find(const char* name) const {
    // Gives null when no child has that name; Click and Cell pass or dereference the result
    // unchecked, so a misspelt name crashes rather than fails.
    return window->findChild<W*>(name);
  }
  void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
  QTreeView* Graf() const { return Find<QTreeView>("lvGraf"); }
  // Display text of one cell, e.g. Cell("lvGraf", 1, 1) is "1,1" for the middle marking of
  // two_places.pn2.
  QString Cell(const char* view, int row, int column) const {
    QAbstractItemModel* model = Find<QTreeView>(view)->model();
    return model->data(model->index(row, column), Qt::DisplayRole).toString();
  }
  // The dynamic_cast gives null for any object that is not a TclsNodeDiscrete, so this is only
  // called with discrete places.
  double Tokens(const char* place) {
    return dynamic_cast<TclsNodeDiscrete*>(main.Document().FindObject(place))->Tokens();
  }
  int CurrentPage() const { return Find<QTabWidget>("PageControl1")->currentIndex(); }

  // Members are destroyed in reverse order, so the window, which holds main's document, goes
  // before main, and the folder with its files goes last.
  QTemporaryDir folder;
  TfmMain main;
  std::unique_ptr<TfmAnalyze_1> window;
};

// Gives an empty string when the file cannot be opened, so the endsWith and contains checks fail
// instead of crashing.
QString ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The last three lines of the graph file of two_places.pn2.
const QString kTwoPlacesGraph =
    "Totally found markings number = 3\r\nPositionsList: p1;p2;\r\nM0 = [2,0] [t1>M1;\r\n"
    "M1 = [1,1] [t1>M2;\r\nM2 = [0,2] [\r\n\r\n";

}  // namespace

class ReachabilityWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // p1 (2 tokens) -> t1 -> p2: three markings in a chain, the last one dead.
  void buildShowsTheGraphAndWritesTheCurrentFile() {
    Opened net(DataNet("two_places.pn2"));
    QVERIFY(net.window);
    // Before any build the status reads idle and nothing that needs a graph can be pressed.
    QCOMPARE(net.Find<QLabel>("lbStatus")->text(), QString("idle"));
    QVERIFY(!net.Find<QPushButton>("btBehavioural")->isEnabled());
    QVERIFY(!net.Find<QPushButton>("btSaveGraph")->isEnabled());
    net.Click("btBuildGraph");

    QTreeView* graf = net.Graf();
    QCOMPARE(graf->model()->rowCount(), 3);
    // Column 1's header lists the places in the order the marking values follow.
    QCOMPARE(graf->model()->headerData(1, Qt::Horizontal).toString(), QString("[p1,p2]"));
    // Each row holds the marking's name, its token counts and its outgoing arcs; M2 shows only "["
    // because no transition is enabled there.
    const QString rows[][3] = {{"M0", "2,0", "[t1>M1;"}, {"M1", "1,1", "[t1>M2;"}, {"M2", "0,2", "["}};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) QCOMPARE(net.Cell("lvGraf", row, column), rows[row][column]);
    }
    QCOMPARE(graf->model()->data(graf->model()->index(0, 0), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(net.CurrentPage(), int(TfmAnalyze_1::kGraphPage));
    QCOMPARE(graf->currentIndex().row(), 0);
    // endsWith, because the file opens with header lines before the graph.
    QVERIFY(ReadFile(net.CurrentGraph()).endsWith(kTwoPlacesGraph));
    // An elapsed time such as "0m 0s 012ms".
    QVERIFY(net.Find<QLabel>("Label15")->text().contains(QRegularExpression("^\\d+m \\d+s \\d{3}ms$")));
    QCOMPARE(net.Find<QProgressBar>("pbGauge")->value(), 100);
    for (const char* enabled : {"btBehavioural", "btSaveGraph", "btBuildGraph", "btClose"}) {
      QVERIFY2(net.Find<QPushButton>(enabled)->isEnabled(), enabled);
    }
    QVERIFY(!net.Find<QPushButton>("btStop")->isEnabled());
    QVERIFY(!net.Find<QPushButton>("btPrevious")->isEnabled());
    QCOMPARE(net.Find<QLabel>("lbValue5")->text(), QString("3"));  // "Total markings found"
    QCOMPARE(net.Find<QLabel>("lbValue6")->text(), QString("n/a"));
    QVERIFY(net.window->Session().GraphBuilt());
    // False because M2 is dead.
    QVERIFY(!net.window->Session().NoDeadMarking());
    QCOMPARE(net.Tokens("p1"), 2.0);  // M0 written back
  }

  // Kanban with four kanbans per cell grows to 454,475 markings: Stop lands
  // in the middle and ends the build at once; the window stays responsive
  // throughout, and a close asked for meanwhile waits for the build.
  void stopAbortsALargeBuild_data() {
    QTest::addColumn<bool>("closeFirst");
    QTest::newRow("stop") << false;
    QTest::newRow("close, then stop") << true;
  }
  void stopAbortsALargeBuild() {
    QFETCH(bool, closeFirst);
    QTemporaryDir folder;
    const QString path = folder.filePath("kanban4.pn2");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(QByteArray::fromStdString(kanban::NetText(4)));
    }
    Opened net(path);
    QVERIFY(net.window);
    net.Find<QSpinBox>("SpinEdit")->setValue(999999);
    QElapsedTimer sinceStop;
    bool busyControlsSeen = false, stillOpen = false;
    QString statusSeen;
    // Runs 300 ms into the build, while the Build click below has not yet returned; it records the
    // controls and status as they are while busy, then presses Stop.
    QTimer::singleShot(300, net.window.get(), [&] {
      busyControlsSeen = !net.Find<QPushButton>("btBuildGraph")->isEnabled() &&
                         !net.Find<QPushButton>("btClose")->isEnabled() &&
                         !net.Find<QCheckBox>("CheckBox1")->isEnabled() && net.Find<QPushButton>("btStop")->isEnabled();
      statusSeen = net.Find<QLabel>("lbStatus")->text();
      // With closeFirst, a close is asked for during the build; the window must still be visible
      // right after it.
      if (closeFirst) net.window->reject();
      stillOpen = net.window->isVisible();
      sinceStop.start();
      net.Click("btStop");
    });
    net.Click("btBuildGraph");
    // Only valid if the timer fired before the build ended on its own.
    QVERIFY(sinceStop.isValid());
    // The Build click must come back within 250 ms of Stop being pressed.
    QVERIFY2(sinceStop.elapsed() < 250, qPrintable(QString::number(sinceStop.elapsed())));
    QVERIFY(busyControlsSeen);
    QVERIFY(stillOpen);
    QVERIFY2(statusSeen.endsWith(" markings found"), qPrintable(statusSeen));
    QCOMPARE(net.Find<QLabel>("lbStatus")->text(), QString("Process aborted"));
    // An aborted build leaves an empty list, an empty gauge and no current graph file.
    QCOMPARE(net.Find<QProgressBar>("pbGauge")->value(), 0);
    QCOMPARE(net.Graf()->model()->rowCount(), 0);
    QVERIFY(!net.Find<QPushButton>("btBehavioural")->isEnabled());
    QVERIFY(!net.window->Session().GraphBuilt());
    QVERIFY(!QFile::exists(net.CurrentGraph()));
    // In the close-first row the close that was put off takes effect once the build has stopped.
    QCOMPARE(net.window->isVisible(), !closeFirst);
    if (closeFirst) return;

    // The partial graph can still be saved.
    const QString saved = folder.filePath("partial.rag");
    // Replaces the file dialog, so Save Graph writes straight to `saved`.
    net.window->askSavePath = [&] { return saved; };
    QVERIFY(net.Find<QPushButton>("btSaveGraph")->isEnabled());
    net.Click("btSaveGraph");
    QVERIFY(net.window->Session().Graph());
    // More than one marking was kept, and the saved file's count line gives that same number.
    const int count = net.window->Session().Graph()->Count();
    QVERIFY(count > 1);
    QVERIFY(ReadFile(saved).contains(QString("Totally found markings number = %1\r\n").arg(count)));
  }

  // p1 -> t1 -> p2 -> t2 -> p1 with one token: the textbook live, safe cycle.
  void behaviouralAnalysisFillsPropertiesAndCounters() {
    Opened net(DataNet("cycle.pn2"));
    QVERIFY(net.window);
    net.Click("btBuildGraph");
    // Only enabled once a graph is built, hence the build first.
    net.Click("btBehavioural");
    QCOMPARE(net.Find<QPlainTextEdit>("mmProperties")->toPlainText(),
             QString("The Net is 1-bounded, thus it is Safe\nThe Net Is Active\nThe Net is Reinitialisible\n"
                     "The Net works in Steady Mode !\nAnalysis complete !!!"));
    QCOMPARE(net.Find<QLabel>("lbStatus")->text(), QString(" Analyze COMPLETE "));
    QCOMPARE(net.CurrentPage(), int(TfmAnalyze_1::kStatsPage));
    // One row per transition: t1 and t2, each with "1".
    QCOMPARE(net.Find<QTreeView>("lvCounter")->model()->rowCount(), 2);
    const QString counters[][2] = {{"t1", "1"}, {"t2", "1"}};
    for (int row = 0; row < 2; ++row) {
      for (int column = 0; column < 2; ++column) QCOMPARE(net.Cell("lvCounter", row, column), counters[row][column]);
    }
    QVERIFY(net.Find<QPushButton>("btBehavioural")->isEnabled());
  }

  // Choosing a row puts its marking on the net; ">>>" fires the one arc and
  // moves the selection, with the focus, to the successor's row.
  void rowsAndArcsWalkTheNet() {
    Opened net(DataNet("two_places.pn2"));
    QVERIFY(net.window);
    // The window must be active for the focus check after the step.
    net.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(net.window.get()));
    net.Click("btBuildGraph");
    QTreeView* graf = net.Graf();
    // Choosing row 1 alone puts M1 on the net, so each place holds one token.
    graf->setCurrentIndex(graf->model()->index(1, 0));
    QCOMPARE(net.Tokens("p1"), 1.0);
    QCOMPARE(net.Tokens("p2"), 1.0);
    // The only arc out of M1 is listed, here as "T1".
    auto* arcs = net.Find<QComboBox>("cbTrans");
    QCOMPARE(arcs->count(), 1);
    QCOMPARE(arcs->currentText(), QString("T1"));
    QVERIFY(!arcs->isEnabled());

    bool lockedDuringStep = false;
    // Fires 40 ms into the step started by the Next click and sees the window busy, with the list
    // and buttons locked.
    QTimer::singleShot(40, net.window.get(), [&] {
      lockedDuringStep = net.window->Busy() && !net.Find<QPushButton>("btBuildGraph")->isEnabled() &&
                         !net.Find<QPushButton>("btNext")->isEnabled() && !graf->isEnabled();
    });
    net.Click("btNext");
    QVERIFY(lockedDuringStep);
    QVERIFY(graf->isEnabled());
    QCOMPARE(graf->currentIndex().row(), 2);
    QVERIFY(graf->selectionModel()->isRowSelected(2, {}));
    QVERIFY(graf->hasFocus());
    QCOMPARE(net.Tokens("p1"), 0.0);
    QCOMPARE(net.Tokens("p2"), 2.0);
    QCOMPARE(arcs->count(), 0);  // a dead marking has nowhere to go
    // Next on the dead M2 leaves the selection where it is.
    net.Click("btNext");
    QCOMPARE(graf->currentIndex().row(), 2);

    // Closing puts M0 back on the net.
    net.Click("btClose");
    QCOMPARE(net.Tokens("p1"), 2.0);
  }

  void saveGraphWritesTheChosenFile() {
    Opened net(DataNet("two_places.pn2"));
    QVERIFY(net.window);
    net.Click("btBuildGraph");
    const QString path = net.folder.filePath("chosen.rag");
    int asked = 0;
    // The first answer is an empty path, as a cancelled dialog gives, so nothing may be written;
    // the second names the file.
    net.window->askSavePath = [&] {
      ++asked;
      return asked == 1 ? QString() : path;  // first cancelled, then a name
    };
    net.Click("btSaveGraph");
    QVERIFY(!QFile::exists(path));
    net.Click("btSaveGraph");
    const QString text = ReadFile(path);
    // The saved file carries this header line before the graph that current.rag ends with.
    QVERIFY(text.startsWith("; Reachability graph file. Generated by TSLY\r\n"));
    QVERIFY(text.endsWith(kTwoPlacesGraph));
  }

  // every_class.pn2 holds the continuous place b1: with "Balance
  // calculation" its balance has a column of its own on the Balance page.
  void balancePageListsTheContinuousPlaces() {
    Opened net(DataNet("every_class.pn2"));
    QVERIFY(net.window);
    // Balance calculation also makes the Balance page visible (see settingsPagesAndNames).
    net.Find<QCheckBox>("CheckBox4")->setChecked(true);
    net.Click("btBuildGraph");
    QVERIFY(net.Find<QTabWidget>("PageControl1")->isTabVisible(TfmAnalyze_1::kBalancePage));
    QAbstractItemModel* balance = net.Find<QTreeView>("lvBalance")->model();
    QCOMPARE(balance->rowCount(), 1);
    // Three columns: the marking's name, a second one, and one headed by the continuous place b1.
    QCOMPARE(balance->columnCount(), 3);
    QCOMPARE(balance->headerData(2, Qt::Horizontal).toString(), QString("b1"));
    QCOMPARE(net.Cell("lvBalance", 0, 0), QString("M0"));
    QVERIFY(!net.Cell("lvBalance", 0, 2).isEmpty());
    // With the continuous place the marking cell carries three values: the two token counts and
    // 12.5.
    QCOMPARE(net.Cell("lvGraf", 0, 1), QString("2,0,12.5"));
  }

  // "Tenzorial" composes the two groups' graphs into the same lists, and
  // unchecks the two settings it runs without.
  void tensorialBuildFillsTheLists() {
    Opened net(DataNet("two_groups.pn2"));
    QVERIFY(net.window);
    net.Find<QRadioButton>("rbTenzorial")->setChecked(true);
    net.Find<QCheckBox>("CheckBox3")->setChecked(true);  // checks CheckBox2 too
    net.Click("btBuildGraph");
    QVERIFY(net.window->Session().GraphBuilt());
    // The tensorial build unchecks both settings, even though CheckBox3 had checked CheckBox2.
    QVERIFY(!net.Find<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(!net.Find<QCheckBox>("CheckBox3")->isChecked());
    QCOMPARE(net.Graf()->model()->rowCount(), 4);
    // Row 3's arcs lead to M2 by t1 and to M1 by t2.
    QCOMPARE(net.Cell("lvGraf", 3, 2), QString("[t1>M2;t2>M1;"));
    QVERIFY(QFile::exists(net.CurrentGraph()));
  }

  // Tags g1, g2 and s1-2 in two_groups.pn2.
  void groupSelectionSelectsTheGroupsObjects() {
    Opened net(DataNet("two_groups.pn2"));
    QVERIFY(net.window);
    auto* groups = net.Find<QComboBox>("cbSelectGroup");
    QStringList tags;
    for (int i = 0; i < groups->count(); ++i) tags << groups->itemText(i);
    QCOMPARE(tags, QStringList({"g1", "g2", "s1-2"}));
    // The group list is only enabled while cbGroupSettings is checked.
    QVERIFY(!groups->isEnabled());
    net.Find<QCheckBox>("cbGroupSettings")->setChecked(true);
    QVERIFY(groups->isEnabled());
    groups->setCurrentIndex(1);
    // setCurrentIndex does not emit textActivated, which Qt sends only for user choices, so the
    // test emits it by hand.
    emit groups->textActivated("g2");
    QStringList selected;
    for (const auto* object : net.main.Document().Selection()) selected << QString::fromStdString(object->Name());
    selected.sort();
    // Sorted, since the selection's order is not checked.
    QCOMPARE(selected, QStringList({"L3", "L4", "L7", "L8", "p3", "p4", "t2"}));
    net.Find<QCheckBox>("cbGroupSettings")->setChecked(false);
    QVERIFY(!groups->isEnabled());
    // Unchecking the group settings clears the selection on the net.
    QVERIFY(net.main.Document().Selection().empty());
  }

  // The settings that steer others, the page help contexts, and a name for
  // every control a screen reader reaches.
  void settingsPagesAndNames() {
    Opened net(DataNet("cycle.pn2"));
    QVERIFY(net.window);
    QCOMPARE(net.window->windowTitle(), QString("Reachability Graph"));
    QCOMPARE(net.window->minimumSize(), QSize(240, 425));
    auto* pages = net.Find<QTabWidget>("PageControl1");
    QVERIFY(!pages->isTabVisible(TfmAnalyze_1::kBalancePage));
    net.Find<QCheckBox>("CheckBox4")->setChecked(true);
    QVERIFY(pages->isTabVisible(TfmAnalyze_1::kBalancePage));
    QVERIFY(!net.Find<QCheckBox>("CheckBox2")->isChecked());
    // Checking CheckBox3 checks CheckBox2 too and turns on the session's priorityMode.
    net.Find<QCheckBox>("CheckBox3")->setChecked(true);
    QVERIFY(net.Find<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(net.window->Session().Settings().priorityMode);
    // Each of the four pages gives its own help context, matched page by page.
    const int contexts[] = {630, 640, 650, 660};
    for (int page = 0; page < 4; ++page) {
      pages->setCurrentIndex(page);
      QCOMPARE(net.window->HelpContext(), contexts[page]);
    }
    net.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(net.window.get()));
    QVERIFY(!net.main.Help().isVisible());
    // F1 in this window shows the main window's help.
    QTest::keyClick(net.window.get(), Qt::Key_F1);
    QVERIFY(net.main.Help().isVisible());
    for (QWidget* control : net.window->findChildren<QWidget*>()) {
      if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
          qobject_cast<QSpinBox*>(control) || qobject_cast<QTreeView*>(control) ||
          qobject_cast<QProgressBar*>(control) || qobject_cast<QPlainTextEdit*>(control)) {
        // Children whose names start with "qt_" are Qt's own internal widgets and are not checked.
        if (control->objectName().startsWith("qt_")) continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
      }
    }
  }

  // The Analysis menu after each way the window can end: the performance
  // analyses open once a graph is complete, the steady one only without dead
  // markings, and the canvas is given back (update lock off) every time.
  void analysisMenuFollowsTheLastGraph_data() {
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("build");
    QTest::addColumn<bool>("performance");
    QTest::addColumn<bool>("steady");
    QTest::newRow("completed graph") << DataNet("cycle.pn2") << true << true << true;
    QTest::newRow("dead marking") << DataNet("two_places.pn2") << true << true << false;
    // Cancelled: the window is closed with reject and no graph is built.
    QTest::newRow("cancelled") << DataNet("cycle.pn2") << false << false << true;
  }
  void analysisMenuFollowsTheLastGraph() {
    QFETCH(QString, net);
    QFETCH(bool, build);
    QFETCH(bool, performance);
    QFETCH(bool, steady);
    TfmMain main;
    QVERIFY(main.OpenNet(net.toStdString()));
    auto* menu = main.findChild<QMenu*>("mnPerformanceAnalysis");
    // Before any graph the performance menu is disabled.
    QVERIFY(!menu->menuAction()->isEnabled());
    // Switched on so the check after the window closes can show it was switched off again.
    main.Document().SetUpdateLock(true);
    bool seen = false;
    QTimer poll;
    // acReachabilityGraph shows the window modally and trigger only returns once it closes, so
    // this 5 ms poll waits for it as the active modal widget, stops itself, and redirects its
    // graph file into a temporary folder.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* window = qobject_cast<TfmAnalyze_1*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      poll.stop();
      seen = true;
      QTemporaryDir folder;
      window->Session().SetCurrentGraphFile(folder.filePath("current.rag").toStdString());
      if (build) QTest::mouseClick(window->findChild<QPushButton*>("btBuildGraph"), Qt::LeftButton);
      if (build) QTest::mouseClick(window->findChild<QPushButton*>("btClose"), Qt::LeftButton);
      else window->reject();
    });
    poll.start(5);
    main.findChild<QAction*>("acReachabilityGraph")->trigger();
    // Fails if the poll never found the window.
    QVERIFY(seen);
    QVERIFY(!main.Document().UpdateLock());
    // The menu's enabled state and the main window's Availability flags must agree with the row.
    QCOMPARE(menu->menuAction()->isEnabled(), performance);
    QCOMPARE(main.Availability().performance, performance);
    QCOMPARE(main.Availability().steady, steady);
    QCOMPARE(main.findChild<QAction*>("acSteadyAnalysis")->isEnabled(), steady);
    QVERIFY(main.findChild<QAction*>("acTransientAnalysis")->isEnabled());
  }
};

QTEST_MAIN(ReachabilityWindowTest)
#include "ReachabilityWindowTest.moc"
