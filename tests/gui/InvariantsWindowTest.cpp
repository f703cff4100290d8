/*
 * Tests the structural analysis window over nets read from the test data folder. The tests cover
 * its tabs of incidence, step-by-step and invariant matrices, Calculate and Step, saving the shown
 * grid, closing while it works, the row limit, and the menu command that refuses unsuitable nets.
 * Opened bundles a main window, its loaded net and the analysis window, with lookups of controls
 * by object name. Modal boxes are answered through OnNextModal, whose handler is set up before the
 * command that raises the box. Each test makes its own windows, so no state passes between tests.
 */
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "analysis/TfmInvar.h"
#include "app/TfmMain.h"
#include "host/ProgramFolder.h"
#include "model/KelDesigner.h"
#include "support/ModalWindows.h"

using tessaly::gui::RunStructuralAnalysis;
using tessaly::gui::TfmInvar;
using tessaly::gui::TfmMain;

namespace {

// A net from tests/data with its window open.
struct Opened {
  // When the net fails to load, no window is made and window stays null.
  explicit Opened(const char* net) {
    if (!main.OpenNet(std::string(TESSALY_TEST_DATA_DIR "/nets/") + net)) return;
    window = std::make_unique<TfmInvar>(main.Document(), &main);
    window->show();
  }
  template <class W>
  W* Control(const char* name) const {
    return window->findChild<W*>(name);
  }
  void Click(const char* name) const { Control<QPushButton>(name)->click(); }
  void Choose(int tab) const { Control<QTabBar>("tcMatrices")->setCurrentIndex(tab); }
  // The model of the single grid, which shows whichever tab is current; Choose a tab first to read
  // another matrix.
  QAbstractItemModel& Grid() const { return *Control<QTableView>("sgMatrix")->model(); }
  QString Cell(int row, int column) const { return Grid().index(row, column).data().toString(); }
  QString Header(Qt::Orientation orientation, int section) const {
    return Grid().headerData(section, orientation).toString();
  }
  // The matrix panel is a stack in which the not-found label takes the grid's place on tabs
  // without invariants.
  bool NotFoundShown() const {
    return Control<QStackedWidget>("pnMatrix")->currentWidget() == Control<QLabel>("pnNotFound");
  }
  QString Memo() const { return Control<QPlainTextEdit>("mmProperties")->toPlainText(); }

  // Declared before window, so it is destroyed after it: the analysis window, a child of main,
  // goes first.
  TfmMain main;
  std::unique_ptr<TfmInvar> window;
};

// The text of the message box that a command raises, closed at once.
QString MessageOf(const std::function<void()>& command) {
  QString text;
  // Installed before the command runs, so it answers the box inside the command's modal loop;
  // accept closes the box and lets the command return.
  OnNextModal<QMessageBox> dismiss([&](QMessageBox& box) {
    text = box.text();
    box.accept();
  });
  command();
  // Stays empty when no box appeared.
  return text;
}

}  // namespace

class InvariantsWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheIncidenceMatrixWithItsCaptionsAndTabs() {
    Opened cycle("cycle.pn2");
    QVERIFY(cycle.window);
    QCOMPARE(cycle.window->windowTitle(), QString("Structural Analysis"));
    cycle.window->resize(300, 400);
    // Asked for 300, the window comes out 540 wide, so it is never narrower than 540.
    QCOMPARE(cycle.window->width(), 540);
    const QStringList captions{"P Incidence matrix", "S-b-S matrix",       "P Invariant matrix",
                               "T Incidence matrix", "S-b-S matrix",       "T Invariant matrix"};
    // The expected help context of each tab; the P and T tabs of the same kind share one.
    const int contexts[] = {680, 710, 690, 680, 710, 690};
    auto* tabs = cycle.Control<QTabBar>("tcMatrices");
    QCOMPARE(tabs->count(), 6);
    // Starting at 5 makes every Choose a real change of tab, including the last one, to tab 0,
    // where the window opens.
    for (int tab = 5; tab >= 0; --tab) {
      QCOMPARE(tabs->tabText(tab), captions[tab]);
      cycle.Choose(tab);
      QCOMPARE(cycle.window->HelpContext(), contexts[tab]);
    }
    for (const char* button : {"btCalculate", "btStep", "btSave", "btClose"}) {
      auto* control = cycle.Control<QPushButton>(button);
      // Each button's accessible name must equal its caption.
      QVERIFY2(control && control->accessibleName() == control->text(), button);
    }
    // C(P): places down, transitions across, the corner empty.
    QVERIFY(cycle.Control<QPlainTextEdit>("mmProperties")->isHidden());
    // Two places give two rows; row p1 holds -1 under the first transition and 1 under t2.
    QCOMPARE(cycle.Grid().rowCount(), 2);
    QCOMPARE(cycle.Header(Qt::Vertical, 0), QString("p1"));
    QCOMPARE(cycle.Header(Qt::Horizontal, 1), QString("t2"));
    QCOMPARE(cycle.Cell(0, 0), QString("-1"));
    QCOMPARE(cycle.Cell(0, 1), QString("1"));
  }

  void calculateShowsTheInvariantsAndThePropertyLines() {
    Opened cycle("cycle.pn2");
    cycle.Click("btCalculate");
    QVERIFY(cycle.Control<QPlainTextEdit>("mmProperties")->isVisible());
    // The memo appears only after Calculate, with one property on each line.
    QCOMPARE(cycle.Memo(), QString("The Net is Bounded, K=1 !\nThe Net is Live !\nThe Net is Reinitialisible !"));
    // Tabs 2 and 5 are the P and T invariant matrices; cycle has one invariant of each kind, with
    // 1 in both columns.
    for (const int tab : {2, 5}) {
      cycle.Choose(tab);
      QVERIFY(!cycle.NotFoundShown());
      QCOMPARE(cycle.Grid().rowCount(), 1);
      QCOMPARE(cycle.Header(Qt::Vertical, 0), QString("Inv 1"));
      QCOMPARE(cycle.Cell(0, 0), QString("1"));
      QCOMPARE(cycle.Cell(0, 1), QString("1"));
    }
  }

  void aComputationWithoutInvariantsShowsThePanelOnItsTabs() {
    // p1 -> t1 -> p2: the tokens are kept, but nothing repeats a marking.
    Opened line("two_places.pn2");
    line.Click("btCalculate");
    // Only the two invariant tabs show the not-found panel; the incidence and step tabs still show
    // grids.
    const bool notFound[] = {false, false, false, false, true, true};
    for (int tab = 0; tab < 6; ++tab) {
      line.Choose(tab);
      QVERIFY2(line.NotFoundShown() == notFound[tab], qPrintable(QString::number(tab)));
    }
    QCOMPARE(line.Control<QLabel>("pnNotFound")->text(), QString("Invariants Not Found !"));
    // The property memo is filled even when no invariant is found.
    QCOMPARE(line.Memo(), QString("The Net is Bounded, K=2 !\nThe Net is Dead !\nThe Net is Reinitialisible !"));
  }

  void stepByStepEliminatesOneColumnAPressOnTheWorkingMatrix() {
    Opened philosophers("dining_philosophers.pn2");
    auto* tabs = philosophers.Control<QTabBar>("tcMatrices");
    // The incidence grid has one column per transition, nine in this net.
    const int transitions = philosophers.Grid().columnCount();
    QCOMPARE(transitions, 9);
    // Each Step press switches to tab 1, adds one to the P step counter and removes one column.
    for (int press = 1; press <= 3; ++press) {
      philosophers.Click("btStep");
      QCOMPARE(tabs->currentIndex(), 1);
      QCOMPARE(philosophers.window->Session().PStepCounter(), press);
      QCOMPARE(philosophers.Grid().columnCount(), transitions - press);
    }
    QVERIFY(philosophers.Control<QPlainTextEdit>("mmProperties")->isHidden());
    // The rest of P, then T.
    while (!philosophers.window->Session().PFinished()) philosophers.Click("btStep");
    philosophers.Click("btStep");
    QCOMPARE(tabs->currentIndex(), 4);
    QCOMPARE(philosophers.window->Session().TStepCounter(), 1);
    // Calculate finishes both from there.
    philosophers.Click("btCalculate");
    QVERIFY(philosophers.Control<QPlainTextEdit>("mmProperties")->isVisible());
    philosophers.Choose(2);
    QCOMPARE(philosophers.Grid().rowCount(), 6);
  }

  void saveToFileWritesTheShownGrid() {
    Opened cycle("cycle.pn2");
    cycle.Click("btCalculate");
    cycle.Choose(2);
    QTemporaryDir folder;
    QString startedIn, filter;
    // Records the folder the save dialog opened in and its filter, then gives a name without
    // extension; the file is then expected as cycle.imf.
    OnNextModal<QFileDialog> choose([&](QFileDialog& dialog) {
      startedIn = dialog.directory().absolutePath();
      filter = dialog.selectedNameFilter();
      dialog.selectFile(folder.filePath("cycle"));
      static_cast<QDialog&>(dialog).accept();
    });
    cycle.Click("btSave");
    QVERIFY(choose.seen);
    QCOMPARE(filter, QString("Invariants Matrix File (*.imf)"));
    // The dialog starts in the program's folder.
    QCOMPARE(startedIn, QDir(QString::fromStdString(tessaly::ProgramFolder().string())).absolutePath());
    QFile file(folder.filePath("cycle.imf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF, so splitting on LF leaves the CR at the end of each line.
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.at(0), QByteArray("; Invariants matrix file. Generated by TSLY\r"));
    // A label column 8 characters wide, then one right-aligned column of 8 per place: "   Inv 1"
    // followed by "       1" twice.
    QCOMPARE(lines.at(3), QByteArray("              p1      p2\r"));
    QCOMPARE(lines.at(4), QByteArray("   Inv 1       1       1\r"));
  }

  void aCloseRequestDuringCalculateStopsItAndThenCloses() {
    Opened philosophers("dining_philosophers.pn2");
    bool disabledWhileWorking = false;
    // Comes up in the first event dispatch of the work.
    QTimer::singleShot(0, philosophers.window.get(), [&] {
      disabledWhileWorking = philosophers.window->Working() &&
                             !philosophers.Control<QPushButton>("btCalculate")->isEnabled() &&
                             !philosophers.Control<QPushButton>("btStep")->isEnabled() &&
                             !philosophers.Control<QTabBar>("tcMatrices")->isEnabled() &&
                             philosophers.Control<QProgressBar>("pbElimination")->isVisible();
      // Close during work only asks the work to stop; the window stays visible until the work has
      // unwound.
      philosophers.Click("btClose");
      QVERIFY(philosophers.window->isVisible());
    });
    philosophers.Click("btCalculate");
    QVERIFY(disabledWhileWorking);
    // Once Calculate returns, the window is closed, P elimination never finished and no property
    // lines were made.
    QVERIFY(!philosophers.window->isVisible());
    QVERIFY(!philosophers.window->Session().PFinished());
    QVERIFY(philosophers.window->Session().PropertyLines().empty());
  }

  void anEliminationPastTheRowLimitIsAnErrorAndTheWindowStays() {
    // One transition between 142 input and 142 output places: eliminating
    // it would combine 142 x 142 rows.
    QTemporaryDir folder;
    const QString path = folder.filePath("fan.pn2");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      const QByteArray formula = "<weight formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />";
      file.write("<object class=\"TclsTransTimed\" name=\"t\" left=\"0\" top=\"0\" group=\"\" size=\"osNormal\" "
                 "angle=\"0\">\r\n</object>\r\n");
      // Values of k below 142 make input places of t and the rest make output places, each joined
      // to t by an arc weighted "RefV".
      for (int k = 0; k < 2 * 142; ++k) {
        const QByteArray place = "p" + QByteArray::number(1000 + k), arc = "L" + QByteArray::number(k);
        file.write("<object class=\"TclsNodeDiscrete\" name=\"" + place + "\" left=\"0\" top=\"0\" group=\"\" name=\"" +
                   place + "\" size=\"osNormal\" capacity=\"9999\" markers=\"0\">\r\n</object>\r\n");
        const QByteArray ends = k < 142 ? "src=\"" + place + "\" dst=\"t\"" : "src=\"t\" dst=\"" + place + "\"";
        file.write("<object class=\"TclsLinkNormal\" name=\"" + arc + "\" group=\"\" name=\"" + arc + "\" " + ends +
                   ">\r\n" + formula + "\r\n</object>\r\n");
      }
    }
    TfmMain main;
    QVERIFY(main.OpenNet(path.toStdString()));
    TfmInvar window(main.Document(), &main);
    window.show();
    QString message;
    bool workingUnderTheMessage = true;
    OnNextModal<QMessageBox> dismiss([&](QMessageBox& box) {
      message = box.text();
      // Records whether the work had already stopped when the message came up.
      workingUnderTheMessage = window.Working();
      box.accept();
    });
    window.findChild<QPushButton*>("btCalculate")->click();
    QVERIFY(!workingUnderTheMessage);
    // 142 input rows combined with 142 output rows give 142 x 142 = 20164.
    QVERIFY2(message.startsWith("Structural analysis stopped: eliminating \"t\" would need 20164 rows"),
             qPrintable(message));
    QVERIFY(window.isVisible());
    QVERIFY(!window.Working());
    QVERIFY(window.findChild<QPushButton*>("btCalculate")->isEnabled());
    // The memo stays hidden because no properties were computed.
    QVERIFY(window.findChild<QPlainTextEdit*>("mmProperties")->isHidden());
  }

  void theCommandRefusesNetsWithoutStructureBeforeAnyWindow() {
    struct Case {
      const char* net;
      const char* removed;
      QString message;
    };
    // two_places with t1 removed has no transition left; cell holds the continuous place b1.
    const Case cases[] = {
        {"two_places.pn2", "t1", "Not structure !"},
        {"cell.pn2", nullptr, "Structural analysis covers discrete nets only: \"b1\" is a continuous place."},
    };
    for (const Case& c : cases) {
      TfmMain main;
      QVERIFY(main.OpenNet(std::string(TESSALY_TEST_DATA_DIR "/nets/") + c.net));
      if (c.removed) main.Document().FreeObject(*main.Document().FindObject(c.removed));
      // The message must come before any analysis window is made, which the next check confirms by
      // finding no TfmInvar child of main.
      const QString message = MessageOf([&] { RunStructuralAnalysis(&main, main.Document()); });
      QCOMPARE(message, c.message);
      QVERIFY(main.findChildren<TfmInvar*>().isEmpty());
    }
  }

  void theMenuCommandShowsTheWindowModallyAndHandsTheCanvasBack() {
    TfmMain main;
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/cycle.pn2"));
    main.Document().SetUpdateLock(true);  // as a failed analysis might leave it
    // Rejects the analysis window as soon as it is the modal widget, so the triggered command can
    // return.
    OnNextModal<TfmInvar> close([](TfmInvar& window) { window.reject(); });
    main.findChild<QAction*>("acStructuralAnalysis")->trigger();
    QVERIFY(close.seen);
    QVERIFY(main.findChildren<TfmInvar*>().isEmpty());
    // The closed window is gone and the update lock has been cleared again.
    QVERIFY(!main.Document().UpdateLock());
  }
};

QTEST_MAIN(InvariantsWindowTest)
#include "InvariantsWindowTest.moc"
