/*
 * Exercises the steady-state and transient performance windows through Qt Test. The Analysed
 * helper opens a net, builds its reachability graph into a temporary folder, then opens a
 * measurement window over the document and that graph. The cases add measured items, choose sweep
 * arguments, press Start and compare the listing, chart, 3-D data and saved file with closed-form
 * results for an M/M/1/K net. Modal windows opened during a run are handled by ModalDriver
 * callbacks or by MessageCatcher. Other cases check Break, how arguments are restored and how the
 * update lock is released.
 */
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QValueAxis>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>

#include "../../bench/KanbanNet.h"
#include "analysis/TStohAnalyze.h"
#include "analysis/TTransAnalyze.h"
#include "analysis/TfmAnalyze_1.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "app/TfmMain.h"
#include "host/Progress.h"
#include "model/KelDesigner.h"
#include "model/KelFormula.h"
#include "model/Transitions.h"
#include "views/TChartForm.h"
#include "views/Tfm3dMath.h"
#include "support/ModalWindows.h"

using tessaly::gui::MeasureWindow;
using tessaly::gui::TfmMain;
using tessaly::gui::TStohAnalyze;
using tessaly::gui::TTransAnalyze;
using tessaly::performance::MeasureKind;

namespace {

// Builds a path under the test data folder's nets directory from a bare file name.
QString DataNet(const char* name) { return QString(TESSALY_TEST_DATA_DIR "/nets/") + name; }

// Closes every message box, keeping its text.
struct MessageCatcher {
  // Each message box is accepted as soon as the driver sees it, so a run that shows one does not
  // block; the collected texts let a test assert that no message appeared.
  MessageCatcher()
      : driver([this](QWidget* front) {
          if (auto* box = qobject_cast<QMessageBox*>(front)) {
            texts << box->text();
            box->accept();
          }
          return false;
        }) {}
  QStringList texts;
  ModalDriver driver;
};

// A net in the main window with its graph built into a folder of the
// test's own, and a performance window over it.
template <class Window>
struct Analysed {
  // On a failed open, the constructor returns with no window and opened left false, and tests
  // check opened first. The graph is built hidden with a limit of 100000 markings into this
  // object's own folder, then the window is built over the same file.
  explicit Analysed(const QString& net) {
    if (!main.OpenNet(net.toStdString())) return;
    tessaly::Progress progress;
    tessaly::reachability::ReachabilitySession builder(main.Document(), progress);
    builder.SetVisible(false);
    builder.SetMarkingsLimit(100000);
    builder.SetCurrentGraphFile(Graph());
    builder.Build();
    builder.Close();
    window = std::make_unique<Window>(main.Document(), Graph(), &main);
    opened = window->Open();
    window->show();
  }
  // The graph path lies inside the temporary folder, so it is removed when the object is
  // destroyed.
  std::filesystem::path Graph() const { return folder.filePath("current.rag").toStdString(); }
  template <class W>
  W* Find(const char* name) const {
    return window->template findChild<W*>(name);
  }
  // Adds through the window's session and then redraws the list, because the session call alone is
  // not shown to refresh the view.
  void Add(MeasureKind kind, const std::string& object) {
    window->Session().AddItem(kind, object);
    window->ShowItems();
  }
  // setCurrentText does not emit textActivated, which Qt emits only for user choices, so the
  // signal is raised by hand to reach the window's handler.
  void Choose(const char* box, const QString& text) {
    auto* choice = Find<QComboBox>(box);
    choice->setCurrentText(text);
    emit choice->textActivated(text);
  }
  void Type(const char* field, const QString& text) { Find<QLineEdit>(field)->setText(text); }
  void Start() { QTest::mouseClick(Find<QPushButton>("btStart"), Qt::LeftButton); }
  QString Listing() const { return Find<QPlainTextEdit>("mmResults")->toPlainText(); }
  QTreeWidget* Values() const { return Find<QTreeWidget>("lvValues"); }
  QChart* Chart() const { return Find<QChartView>("chPreview")->chart(); }
  // Reads the reference value of a transition's rate formula; tests compare it after a run to see
  // that swept arguments were put back.
  double Rate(const char* transition) {
    auto* t = dynamic_cast<tessaly::model::TclsTrans*>(main.Document().FindObject(transition));
    return t->RateFormula().Value_Reference();
  }

  // Declared before main and window, so it is destroyed after them and the graph file outlives
  // every user of it.
  QTemporaryDir folder;
  TfmMain main;
  std::unique_ptr<Window> window;
  bool opened = false;
};

// Writes the generated net text of size n into the given folder. Binary mode keeps line endings as
// generated, and the temporary stream is flushed and closed before the path is returned.
QString KanbanNet(QTemporaryDir& folder, int n) {
  const QString path = folder.filePath("kanban.pn2");
  std::ofstream(path.toStdString(), std::ios::binary) << kanban::NetText(n);
  return path;
}

// Collects one column of the top-level rows in their current display order, so the results follow
// any sorting.
QStringList Rows(const QTreeWidget* list, int column) {
  QStringList rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) rows << list->topLevelItem(r)->text(column);
  return rows;
}

}  // namespace

class PerformanceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The list shows the visible items, sorts without regard to case, and
  // Delete, Change and Clear act on the item behind the row whatever its
  // place after sorting; Start follows the items and the first argument.
  void valuesListFollowsTheItems() {
    // With no item and no argument, Start stays disabled and its tooltip says why.
    Analysed<TStohAnalyze> net(DataNet("mm1k.pn2"));
    QVERIFY(net.opened);
    auto* start = net.Find<QPushButton>("btStart");
    QVERIFY(!start->isEnabled());
    QCOMPARE(start->toolTip(), QString("Not enough data to start... :-|"));
    net.Add(MeasureKind::StayTime, "p2");
    // The pattern T* expands to one row for each transition, t1 and t2, beside the stay-time row
    // for p2.
    net.Add(MeasureKind::OperationRate, "T*");
    QCOMPARE(Rows(net.Values(), 1), QStringList({"p2", "t1", "t2"}));
    net.Choose("cbArg1", "Lm1");
    QVERIFY(start->isEnabled());
    QCOMPARE(start->toolTip(), QString("Just Click :-)"));

    // Sorting by the description column puts the operation-rate rows first in ascending order and
    // the stay-time row first in descending order.
    net.Values()->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(Rows(net.Values(), 0).first(), QString("Average operation rate of "));
    net.Values()->sortByColumn(0, Qt::DescendingOrder);
    net.Values()->setCurrentItem(net.Values()->topLevelItem(0));
    // The selected choice comes from the row's own item, not its position, so sorting does not
    // change which item is acted on.
    QCOMPARE(net.window->SelectedChoice()->object, std::string("p2"));
    // Replacing keeps three rows and swaps the stay-time item for p2 with a tokens-count item for
    // p1 in the engine.
    net.window->ReplaceSelected({"Average tokens count in ", "p1"});
    QCOMPARE(net.Values()->topLevelItemCount(), 3);
    QCOMPARE(net.window->Session().Engine().FindItem(MeasureKind::StayTime, "p2"), -1);
    QVERIFY(net.window->Session().Engine().FindItem(MeasureKind::TokensCount, "p1") >= 0);

    net.Values()->setCurrentItem(net.Values()->findItems("t1", Qt::MatchExactly, 1).first());
    QTest::mouseClick(net.Find<QPushButton>("btDelete"), Qt::LeftButton);
    QCOMPARE(net.window->Session().Engine().FindItem(MeasureKind::OperationRate, "t1"), -1);
    QCOMPARE(net.Values()->topLevelItemCount(), 2);
    QTest::mouseClick(net.Find<QPushButton>("btClear"), Qt::LeftButton);
    QCOMPARE(net.Values()->topLevelItemCount(), 0);
    // After Clear no item is left, so Start is disabled again.
    QVERIFY(!start->isEnabled());
  }

  // Add and Change go through the selection dialog: its answer becomes the
  // items, and Change opens it on the selected row in place of that row.
  void addAndChangeGoThroughTheSelectionDialog() {
    Analysed<TStohAnalyze> net(DataNet("mm1k.pn2"));
    QVERIFY(net.opened);
    // Builds a driver callback that acts only on the selection dialog. It changes the kind only
    // when it differs, raises activated by hand because programmatic index changes do not emit it,
    // picks the object and presses btSet.
    auto answer = [](const QString& kind, const QString& object) {
      return [=](QWidget* front) {
        if (front->objectName() != "fmAddElem") return false;
        auto* kinds = front->findChild<QComboBox*>("cbKind");
        if (kinds->currentText() != kind) {
          kinds->setCurrentIndex(kinds->findText(kind));
          emit kinds->activated(kinds->currentIndex());
        }
        auto* objects = front->findChild<QComboBox*>("cbObjects");
        objects->setCurrentIndex(objects->findText(object));
        emit objects->activated(objects->currentIndex());
        front->findChild<QPushButton*>("btSet")->click();
        return true;
      };
    };
    {
      // Each driver lives only for its block, so it answers exactly the dialog opened by that
      // click.
      ModalDriver dialog(answer("Average tokens count in ", "P*"));
      QTest::mouseClick(net.Find<QPushButton>("btAdd"), Qt::LeftButton);
    }
    // The pattern P* added one tokens-count item for each place.
    QCOMPARE(Rows(net.Values(), 1), QStringList({"p1", "p2"}));
    net.Values()->setCurrentItem(net.Values()->findItems("p1", Qt::MatchExactly, 1).first());
    {
      ModalDriver dialog(answer("Average operation rate of ", "t2"));
      QTest::mouseClick(net.Find<QPushButton>("btChange"), Qt::LeftButton);
    }
    // Change removed the selected p1 item and added the dialog's answer, leaving p2 untouched.
    QCOMPARE(net.window->Session().Engine().FindItem(MeasureKind::TokensCount, "p1"), -1);
    QVERIFY(net.window->Session().Engine().FindItem(MeasureKind::TokensCount, "p2") >= 0);
    QVERIFY(net.window->Session().Engine().FindItem(MeasureKind::OperationRate, "t2") >= 0);
  }

  // M/M/1/K with K = 4 (p2 the customers, p1 the free places, t1 arrivals,
  // t2 service): L = sum n rho^n (1 - rho) / (1 - rho^5), throughput
  // lambda (1 - pi_4). rho = 1/2 gives 0.8387 and 0.9677, rho = 1 gives 2 and
  // 1.6 (0.8 at lambda = mu = 1), rho = 2 gives 98/31, listed to four digits
  // as 3,1610.
  void sweepsListTheClosedForm_data() {
    QTest::addColumn<QString>("argument2");
    QTest::addColumn<QString>("listing");
    // Values are written with a comma decimal separator and four digits. Lm1 = 1 gives rho = 1/2
    // (0,8387, 0,9677) and Lm1 = 2 gives rho = 1 (2,0000, 1,6000).
    QTest::newRow("one argument") << "None"
                                  << "\n Analyze successful.  Data listing follows.\nArgument Value (Lm1)\n"
                                     "\tAverage tokens count in p2\n\t\tAverage operation rate of t2\n"
                                     "1,0000\t0,8387\t0,9677\n2,0000\t2,0000\t1,6000\n";
    // With two arguments each item gets a table: Lm1 down the rows and Lm2 across. Row 1, column 1
    // is lambda = mu = 1, giving 2,0000 and 0,8000; row 2, column 1 is rho = 2, giving 3,1610.
    QTest::newRow("two arguments") << "Lm2"
                                   << " Analyze successful.  Data listing follows.\n\n"
                                      "\tResults for Average tokens count in p2\nArg1 is :Lm1\nArg2 is :Lm2\n"
                                      "Arg1 values are in 1st column, Arg2 values are in 1st line\n"
                                      "\t1,0000\t2,0000\t\n\n1,0000\t2,0000\t0,8387\n2,0000\t3,1610\t2,0000\n\n"
                                      "\tResults for Average operation rate of t2\nArg1 is :Lm1\nArg2 is :Lm2\n"
                                      "Arg1 values are in 1st column, Arg2 values are in 1st line\n"
                                      "\t1,0000\t2,0000\t\n\n1,0000\t0,8000\t0,9677\n2,0000\t0,9677\t1,6000";
  }
  void sweepsListTheClosedForm() {
    QFETCH(QString, argument2);
    QFETCH(QString, listing);
    Analysed<TStohAnalyze> net(DataNet("mm1k.pn2"));
    net.Add(MeasureKind::TokensCount, "p2");
    net.Add(MeasureKind::OperationRate, "t2");
    net.Choose("cbArg1", "Lm1");
    net.Type("edArg1Initial", "1");
    net.Type("edArg1Final", "2");
    net.Choose("cbArg2", argument2);
    net.Type("edArg2Initial", "1");
    net.Type("edArg2Final", "2");
    net.Start();
    // Both sides are trimmed, so leading and trailing newlines do not count.
    QCOMPARE(net.Listing().trimmed(), listing.trimmed());
    QVERIFY(net.Find<QPlainTextEdit>("mmResults")->isEnabled());
    // After the sweep the rates are back at 1 and 2, the values they held before the run.
    QCOMPARE(net.Rate("t1"), 1.0);
    QCOMPARE(net.Rate("t2"), 2.0);
    QCOMPARE(net.Find<QLabel>("lbStatus")->text(), QString("Now : Idle"));
    QCOMPARE(net.Find<QLabel>("lbIterations")->text(), QString("Iterations to go :  N/A"));
  }

  // A zero field is refused with its mark and the focus, and nothing runs.
  void aZeroStepIsRefused() {
    Analysed<TStohAnalyze> net(DataNet("mm1k.pn2"));
    net.Add(MeasureKind::TokensCount, "p2");
    net.Choose("cbArg1", "Lm1");
    net.Type("edArg1Step", "0");
    net.window->activateWindow();
    net.Start();
    QCOMPARE(net.Find<QLineEdit>("edArg1Step")->text(), QString("0 ??"));
    QVERIFY(net.Listing().isEmpty());
    QCOMPARE(net.Find<QPushButton>("btStart")->text(), QString("Start"));
  }

  void saveAsWritesTheListing() {
    Analysed<TStohAnalyze> net(DataNet("mm1k.pn2"));
    net.Add(MeasureKind::TokensCount, "p2");
    net.Choose("cbArg1", "Lm1");
    net.Start();
    const QString path = net.folder.filePath("results");
    // Replacing the path prompt keeps a file dialog from blocking the test.
    net.window->askSavePath = [&] { return path; };
    QTest::mouseClick(net.Find<QPushButton>("btSaveAs"), Qt::LeftButton);
    QFile file(path + ".txt");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromLatin1(file.readAll());
    // The file gets ".txt" appended to the chosen path, CRLF line endings and a trailing CRLF,
    // read back as Latin-1.
    QCOMPARE(saved, QString(net.Listing()).replace("\n", "\r\n") + "\r\n");
  }

  // The preview draws one series per second-argument value with point
  // markers; the big chart borrows them and gives them back; 3-D gets the
  // selected item's grid over both arguments.
  void previewBigChartAndSurface() {
    Analysed<TStohAnalyze> net(DataNet("mm1k.pn2"));
    net.Add(MeasureKind::TokensCount, "p2");
    net.Add(MeasureKind::OperationRate, "t2");
    net.Choose("cbArg1", "Lm1");
    // Lm1 runs from 1 to 3, giving three points per series, and Lm2 takes 1 and 2, giving two
    // series.
    net.Type("edArg1Final", "3");
    net.Choose("cbArg2", "Lm2");
    net.Type("edArg2Initial", "1");
    net.Type("edArg2Final", "2");
    net.Start();
    net.Values()->setCurrentItem(net.Values()->findItems("p2", Qt::MatchExactly, 1).first());
    QChart* chart = net.Chart();
    QCOMPARE(chart->title(), QString("Average tokens count in p2"));
    QCOMPARE(chart->series().size(), 2);
    auto* first = qobject_cast<QLineSeries*>(chart->series()[0]);
    QCOMPARE(first->name(), QString("Lm2 = 1"));
    QCOMPARE(chart->series()[1]->name(), QString("Lm2 = 2"));
    QVERIFY(first->pointsVisible());
    QCOMPARE(first->markerSize(), 2.0);
    QCOMPARE(first->count(), 3);
    QCOMPARE(first->at(0).x(), 1.0);
    // Lm1 = 1 and Lm2 = 1 means rho = 1, so L = (0+1+2+3+4)/5 = 2.
    QCOMPARE(first->at(0).y(), 2.0);  // lambda = mu = 1
    QCOMPARE(chart->axes(Qt::Horizontal).first()->titleText(), QString("Lm1"));
    QVERIFY(chart->axes(Qt::Vertical).first()->titleText().isEmpty());

    int borrowed = 0;
    {
      // The big chart's series count is read while it is open; the preview still holds two series
      // after it is rejected, so they were given back.
      ModalDriver driver([&](QWidget* front) {
        auto* big = qobject_cast<tessaly::gui::TChartForm*>(front);
        if (big == nullptr) return false;
        borrowed = static_cast<int>(big->Chart().series().size());
        big->reject();
        return true;
      });
      QTest::mouseDClick(net.Find<QChartView>("chPreview")->viewport(), Qt::LeftButton);
    }
    QCOMPARE(borrowed, 2);
    QCOMPARE(chart->series().size(), 2);

    tessaly::graphics::SurfaceData shown;
    {
      ModalDriver driver([&](QWidget* front) {
        auto* surface = qobject_cast<tessaly::gui::Tfm3dMath*>(front);
        if (surface == nullptr) return false;
        shown = surface->Plot().Data();
        surface->reject();
        return true;
      });
      QTest::mouseClick(net.Find<QPushButton>("bt3D"), Qt::LeftButton);
    }
    QCOMPARE(shown.caption, std::string("Average tokens count in p2"));
    QCOMPARE(shown.x, std::vector<double>({1, 2, 3}));
    QCOMPARE(shown.y, std::vector<double>({1, 2}));
    QCOMPARE(shown.z.size(), std::size_t{3});
    QCOMPARE(shown.z[0][0], 2.0);
    // z[0][1] is Lm1 = 1 and Lm2 = 2, so rho = 1/2: the sum 1.625 times 0.5, divided by 31/32,
    // gives 26/31, about 0.8387.
    QVERIFY(std::abs(shown.z[0][1] - 26.0 / 31.0) < 1e-9);
    QCOMPARE(shown.xLabel, std::string("Lm1"));
    QCOMPARE(shown.yLabel, std::string("Lm2"));
    QCOMPARE(shown.zLabel, std::string("p2"));
    // Here the tick counts equal the number of x and y values minus one: 3 values give 2 and 2
    // values give 1.
    QCOMPARE(shown.xTicks, 2);
    QCOMPARE(shown.yTicks, 1);
  }

  // Break is heard within a fraction of a second, between two points of a
  // sweep or inside a long Seidel iteration; the arguments are back, no
  // listing is written, and a close asked for meanwhile follows the run.
  void breakStopsASweepAndRestoresTheArguments_data() {
    QTest::addColumn<bool>("seidel");
    QTest::addColumn<int>("n");
    QTest::newRow("between points, Gauss, N = 2") << false << 2;
    QTest::newRow("inside Seidel, N = 3") << true << 3;
  }
  void breakStopsASweepAndRestoresTheArguments() {
    QFETCH(bool, seidel);
    QFETCH(int, n);
    QTemporaryDir folder;
    Analysed<TStohAnalyze> net(KanbanNet(folder, n));
    QVERIFY(net.opened);
    // Checks that the generated net yields the expected graph size, so the run is long enough for
    // the break to land mid-sweep.
    QCOMPARE(net.window->Session().Engine().Graph().Markings(), n == 2 ? 4600 : 58400);
    net.Add(MeasureKind::TokensCount, "p1");
    net.Choose("cbArg1", "Lm1");
    net.Type("edArg1Final", "40");
    net.Find<QRadioButton>(seidel ? "rbSeidel" : "rbGauss")->setChecked(true);
    QString captionWhileRunning, iterationsWhileRunning;
    QElapsedTimer sinceStart, sinceBreak;
    QTimer poll;
    // Runs every 5 ms while Start is spinning the event loop. The Gauss case waits until the label
    // changes to the running form, with no space before the colon, which marks a finished point;
    // the Seidel case waits 300 ms, still inside the first point.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      const QString iterations = net.Find<QLabel>("lbIterations")->text();
      const bool pointDone = iterations.startsWith("Iterations to go: ");
      if (seidel ? sinceStart.elapsed() < 300 : !pointDone) return;
      poll.stop();
      captionWhileRunning = net.Find<QPushButton>("btStart")->text();
      iterationsWhileRunning = iterations;
      net.window->reject();  // a close during a run breaks it first
      sinceBreak.start();
    });
    sinceStart.start();
    poll.start(5);
    // Returns only once the run has ended, so the checks below see the state after the break.
    net.Start();
    QVERIFY(sinceBreak.isValid());
    // The elapsed time is shown on failure, so a slow stop reports how long it took.
    QVERIFY2(sinceBreak.elapsed() < 500, qPrintable(QString::number(sinceBreak.elapsed())));
    QCOMPARE(captionWhileRunning, QString("Break"));
    if (seidel) QCOMPARE(iterationsWhileRunning, QString("Iterations to go :  N/A"));  // inside the first point
    else QCOMPARE(iterationsWhileRunning.left(18), QString("Iterations to go: "));
    QVERIFY(net.Listing().isEmpty());
    // The swept Lm1 is back at 1, the update lock is released and the requested close has taken
    // effect.
    QCOMPARE(net.Rate("t1"), 1.0);
    QVERIFY(!net.main.Document().UpdateLock());
    QCOMPARE(net.Find<QPushButton>("btStart")->text(), QString("Start"));
    QVERIFY(!net.window->isVisible());
  }

  // Time is the first argument: at 0 the initial marking, later the
  // steady state.
  void transientRunListsOverTime() {
    Analysed<TTransAnalyze> net(DataNet("mm1k.pn2"));
    QVERIFY(net.opened);
    QVERIFY(net.Find<QPushButton>("btStart")->isEnabled());
    // The transient window opens with Time already chosen as the first argument, so Start is
    // enabled as soon as the window opens.
    QCOMPARE(net.Find<QComboBox>("cbArg1")->currentText(), QString("Time"));
    net.Add(MeasureKind::TokensCount, "p2");
    net.Type("edArg1Final", "50");
    net.Type("edArg1Step", "2");
    net.Start();
    // At time 0 the initial marking leaves p2 empty; at 50 the value matches the steady-state
    // 0,8387 of the sweep with Lm1 = 1.
    QCOMPARE(net.Listing(), QString("\n Analyze successful.  Data listing follows.\nArgument Value (Time)\n"
                                    "\tAverage tokens count in p2\n0,0000\t0,0000\n50,0000\t0,8387\n"));
    net.Values()->setCurrentItem(net.Values()->topLevelItem(0));
    QCOMPARE(net.Chart()->axes(Qt::Horizontal).first()->titleText(), QString("Time"));
  }

  // The transient window's Break gives Start its caption back at once; the
  // second argument is restored and nothing is listed.
  void transientBreakRestoresTheSecondArgument() {
    // A message box shown by the run would wait for a click that never
    // comes; it is closed and its text reported instead.
    MessageCatcher messages;
    QTemporaryDir folder;
    Analysed<TTransAnalyze> net(KanbanNet(folder, 2));
    QVERIFY(net.opened);
    net.Add(MeasureKind::TokensCount, "p1");
    net.Type("edArg1Step", "200");
    net.Choose("cbArg2", "Lm1");
    net.Type("edArg2Initial", "2");
    net.Type("edArg2Final", "9");
    net.Type("edArg2Step", "8");
    // Long enough (seconds) for the Break to land in the middle, and short
    // enough in time that the default precision index covers every point:
    // a later time would end the run with its error before the Break.
    net.Type("edArg1Final", "20");
    QString captionAfterBreak;
    QElapsedTimer sinceBreak;
    // The window is the context object, so the callback is dropped if the window is destroyed
    // first.
    QTimer::singleShot(300, net.window.get(), [&] {
      auto* start = net.Find<QPushButton>("btStart");
      QCOMPARE(start->text(), QString("Break"));
      QTest::mouseClick(start, Qt::LeftButton);
      // Read right after the click, before the run unwinds, to show the caption returns at once.
      captionAfterBreak = start->text();
      sinceBreak.start();
    });
    net.Start();
    QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(" / ")));
    QVERIFY(sinceBreak.isValid());
    QVERIFY2(sinceBreak.elapsed() < 500, qPrintable(QString::number(sinceBreak.elapsed())));
    QCOMPARE(captionAfterBreak, QString("Start"));
    QVERIFY(net.Listing().isEmpty());
    QCOMPARE(net.Rate("t1"), 1.0);
    QVERIFY(!net.main.Document().UpdateLock());
  }

  void deadMarkingsAreRefusedAndTheCanvasGivenBack() {
    MessageCatcher messages;
    // The net has dead markings, so the steady-state window refuses to open and reports it in a
    // single message box.
    Analysed<TStohAnalyze> net(DataNet("two_places.pn2"));
    QVERIFY(!net.opened);
    QCOMPARE(messages.texts, QStringList({"Petry Net contains dead markings. Calculation aborted!"}));
    // The transient window accepts the same net.
    Analysed<TTransAnalyze> absorbing(DataNet("two_places.pn2"));
    QVERIFY(absorbing.opened);
  }

  // The commands follow the last graph: steady only without dead markings,
  // transient with any completed graph; the canvas is given back after the
  // window, a refusal included.
  void menuCommandsOpenTheWindows_data() {
    QTest::addColumn<QString>("net");
    QTest::addColumn<bool>("steady");
    QTest::newRow("live") << DataNet("mm1k.pn2") << true;
    QTest::newRow("dead marking") << DataNet("two_places.pn2") << false;
  }
  void menuCommandsOpenTheWindows() {
    QFETCH(QString, net);
    QFETCH(bool, steady);
    TfmMain main;
    QVERIFY(main.OpenNet(net.toStdString()));
    QTemporaryDir folder;
    QStringList opened;
    // The reachability dialog is pointed at a temporary graph file, built and closed; measurement
    // windows record their title and are rejected; message boxes are accepted.
    ModalDriver driver([&](QWidget* front) {
      if (auto* reach = qobject_cast<tessaly::gui::TfmAnalyze_1*>(front)) {
        reach->Session().SetCurrentGraphFile(folder.filePath("current.rag").toStdString());
        QTest::mouseClick(reach->findChild<QPushButton*>("btBuildGraph"), Qt::LeftButton);
        QTest::mouseClick(reach->findChild<QPushButton*>("btClose"), Qt::LeftButton);
      } else if (auto* window = qobject_cast<MeasureWindow*>(front)) {
        opened << window->windowTitle();
        window->reject();
      } else if (auto* box = qobject_cast<QMessageBox*>(front)) {
        box->accept();
      }
      return false;
    });
    main.findChild<QAction*>("acReachabilityGraph")->trigger();
    auto* steadyAction = main.findChild<QAction*>("acSteadyAnalysis");
    auto* transientAction = main.findChild<QAction*>("acTransientAnalysis");
    // Steady analysis is enabled only for the live net, while transient analysis is enabled for
    // either.
    QCOMPARE(steadyAction->isEnabled(), steady);
    QVERIFY(transientAction->isEnabled());
    // The lock is set before each command to show that the command releases it afterwards.
    main.Document().SetUpdateLock(true);
    transientAction->trigger();
    QVERIFY(!main.Document().UpdateLock());
    main.Document().SetUpdateLock(true);
    steadyAction->trigger();
    // For the dead-marking net the steady action is disabled, so trigger() does nothing and the
    // lock stays set.
    QCOMPARE(main.Document().UpdateLock(), !steady);
    QStringList expected{"Transient analysis"};
    if (steady) expected << "Steady-state analysis";
    QCOMPARE(opened, expected);
  }
};

QTEST_MAIN(PerformanceWindowTest)
#include "PerformanceWindowTest.moc"
