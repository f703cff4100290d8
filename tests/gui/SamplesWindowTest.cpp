/*
 * Tests the samples window of the main window: where it sits and how its toolbar button and view
 * action toggle it, loading a sample by button, Enter or double click, the warning when nothing
 * can be loaded, deletion that needs Yes, listing a newly saved net, and the unsaved-changes
 * prompt. The Shown fixture copies two shipped samples into a temporary folder and points the
 * samples window at that folder, so deletes and saves touch only the copies. A message box blocks
 * the click that opened it, so OnNextBox answers it from a polling timer that runs inside the
 * box's own event loop.
 */
#include <QAction>
#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "app/SamplesGlyphs.h"
#include "app/TfmMain.h"
#include "app/TfmSamples.h"
#include "editor/TfmPropertyInspector.h"
#include "model/KelDesigner.h"

using tessaly::gui::BookClosedGlyph;
using tessaly::gui::BookOpenGlyph;
using tessaly::gui::TfmMain;
using tessaly::gui::TfmSamples;

namespace fs = std::filesystem;

namespace {

// Answers the next message box once it comes up, noting its text.
class OnNextBox {
 public:
  // Polling starts at once, so the helper must exist before the click that opens the box; the
  // click does not return until the timer has answered.
  explicit OnNextBox(QMessageBox::StandardButton answer) {
    timer_.setInterval(5);
    // Stopping the timer first means only the first message box found is answered and recorded;
    // later boxes are left alone.
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        timer_.stop();
        text = box->text();
        // When the box has no such button, accept() still closes it, so the test goes on instead
        // of waiting forever.
        box->button(answer) != nullptr ? box->button(answer)->click() : box->accept();
      }
    });
    timer_.start();
  }
  // Stays empty if no box came up, so a comparison after the click fails instead of passing.
  QString text;

 private:
  // A member, so the timer stops with the helper at the end of each loop pass and cannot answer a
  // box meant for the next pass.
  QTimer timer_;
};

// Both icons are drawn at 16 pixels and their images compared, so two separately built icons of
// the same glyph count as equal.
bool SameGlyph(const QIcon& a, const QIcon& b) { return a.pixmap(16).toImage() == b.pixmap(16).toImage(); }

// The main window shown, its samples window listing a folder of its own
// with two of the shipped samples.
struct Shown {
  // The files are copied before SetFolder, so the list shows both samples from the start.
  Shown() {
    for (const char* name : {"MM1KQueue.pn2", "TwoGroups.pn2"})
      fs::copy_file(fs::path(TESSALY_SAMPLES_DIR) / name, Folder() / name);
    main.show();
    samples().SetFolder(Folder());
  }
  fs::path Folder() const { return fs::path(folder.path().toStdString()); }
  TfmSamples& samples() { return main.Samples(); }
  void Select(const QString& name) {
    // With the default match flags a row matches when its text starts with the name, searching
    // from row 0; the first hit becomes current.
    const auto rows = samples().List().model()->match(samples().List().model()->index(0, 0), Qt::DisplayRole, name);
    // On failure QVERIFY leaves only this helper, but the test is still marked failed.
    QVERIFY(!rows.isEmpty());
    samples().List().setCurrentIndex(rows.front());
  }
  void Click(const char* button) { samples().findChild<QPushButton*>(button)->click(); }
  // After a load this reads "<path> - Tessaly -  Release v2.4"; with no file it reads "noname.pn -
  // Tessaly  Release v2.4".
  QString Caption() { return QString::fromStdString(main.Files().Caption()); }

  // Declared before main, so the window is destroyed before the temporary folder is removed.
  QTemporaryDir folder;
  TfmMain main;
};

}  // namespace

class SamplesWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void isShownBelowTheInspectorAndToggledByItsButton() {
    TfmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Gives the samples window time to be placed beside the exposed main window before its
    // geometry is read.
    QTest::qWait(20);
    TfmSamples& samples = main.Samples();
    QVERIFY(samples.isVisible());
    QCOMPARE(samples.windowTitle(), QString("Samples"));
    // QRect::bottom() is top + height - 1, so the next row is bottom + 1: an inspector frame from
    // y = 100 with height 300 ends at 399, and the samples window must start at 400.
    QCOMPARE(samples.frameGeometry().top(), main.Inspector().frameGeometry().bottom() + 1);
    QCOMPARE(samples.frameGeometry().left(), main.Inspector().frameGeometry().left());
    QAction* button = main.SamplesButton();
    QCOMPARE(button->toolTip(), QString("Samples"));
    QVERIFY(SameGlyph(button->icon(), BookOpenGlyph()));
    button->trigger();
    QVERIFY(!samples.isVisible());
    QVERIFY(SameGlyph(button->icon(), BookClosedGlyph()));
    QAction* view = main.findChild<QAction*>("acSamples");
    QVERIFY(view->isEnabled());
    view->trigger();
    QVERIFY(samples.isVisible());
    QVERIFY(SameGlyph(button->icon(), BookOpenGlyph()));
  }

  // Each way runs on a fresh fixture, so the caption starts at noname and a match proves that this
  // way loaded the file.
  void loadsWithLoadDoubleClickAndEnter() {
    const std::vector<std::function<void(Shown&)>> ways = {
        [](Shown& s) { s.Click("btLoad"); },
        [](Shown& s) { QTest::keyClick(&s.samples().List(), Qt::Key_Return); },
        [](Shown& s) {
          QListView& list = s.samples().List();
          const QPoint row = list.visualRect(list.currentIndex()).center();
          // The double click comes after a single click on the centre of the current row, in
          // viewport coordinates, as a real mouse would send.
          QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
          QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
        },
    };
    for (std::size_t way = 0; way < ways.size(); ++way) {
      Shown shown;
      shown.Select("MM1KQueue.pn2");
      ways[way](shown);
      const QString path = QString::fromStdString((shown.Folder() / "MM1KQueue.pn2").string());
      // The way index is the failure message: 0 is Load, 1 is Enter, 2 is the double click.
      QVERIFY2(shown.Caption() == path + " - Tessaly -  Release v2.4", qPrintable(QString::number(way)));
      // Tserve is an object of MM1KQueue, so finding it shows the net really loaded; a fresh load
      // also leaves the net unmodified.
      QVERIFY(shown.main.Document().FindObject("Tserve") != nullptr);
      QVERIFY(!shown.main.Document().Modified());
    }
  }

  // First pass: the folder lists two rows but none is selected. Second pass: a missing folder
  // empties the list. Both must show the same warning and leave the caption at noname.
  void warnsWhenNothingIsChosenOrThereIsNoFolder() {
    Shown shown;
    for (bool folder : {true, false}) {
      if (!folder) shown.samples().SetFolder(shown.Folder() / "missing");
      QCOMPARE(shown.samples().List().model()->rowCount(), folder ? 2 : 0);
      OnNextBox box(QMessageBox::Ok);
      shown.Click("btLoad");
      QCOMPARE(box.text, QString("Samples not selected !"));
      QCOMPARE(shown.Caption(), QString("noname.pn - Tessaly  Release v2.4"));
    }
  }

  void deletesOnlyOnYesAndRefreshes() {
    Shown shown;
    const fs::path file = shown.Folder() / "TwoGroups.pn2";
    // No must come first: after Yes the file is gone and could not be selected again.
    for (auto answer : {QMessageBox::No, QMessageBox::Yes}) {
      shown.Select("TwoGroups.pn2");
      OnNextBox box(answer);
      shown.Click("btDelete");
      // The confirmation text ends with the file's full path.
      QCOMPARE(box.text, QString::fromStdString("WARNING !!! This file will be removed from a disk. To remove this file? " +
                                                file.string()));
      QCOMPARE(fs::exists(file), answer == QMessageBox::No);
      // Both the file on disk and the row count follow the answer: No keeps 2 rows, Yes leaves 1.
      QCOMPARE(shown.samples().List().model()->rowCount(), answer == QMessageBox::No ? 2 : 1);
    }
  }

  void aSaveIntoTheFolderIsListed() {
    Shown shown;
    const fs::path saved = shown.Folder() / "Mine.pn2";
    // Replacing the save-path hook skips the file dialog and saves straight into the listed
    // folder.
    shown.main.Files().askSavePath = [&] { return tessaly::model::NetFileSession::SaveAnswer{saved.string(), false}; };
    shown.main.findChild<QAction*>("acSave")->trigger();
    QVERIFY(fs::exists(saved));
    // The list picks up the new file without SetFolder being called again.
    QVERIFY(!shown.samples().List().model()->match(shown.samples().List().model()->index(0, 0), Qt::DisplayRole,
                                                   "Mine.pn2").isEmpty());
  }

  // Loading a sample, Open and closing ask first when the net has unsaved
  // changes; Cancel keeps the net as it is.
  void unsavedChangesAreAskedAboutAndCancelKeepsTheNet() {
    // Each command runs on a fresh fixture, because closing may take the main window away.
    const std::vector<std::pair<const char*, std::function<void(Shown&)>>> commands = {
        {"load a sample", [](Shown& s) { s.Select("MM1KQueue.pn2"), s.Click("btLoad"); }},
        {"Open", [](Shown& s) { s.main.findChild<QAction*>("acOpen")->trigger(); }},
        {"close", [](Shown& s) { s.main.close(); }},
    };
    for (const auto& [name, command] : commands) {
      Shown shown;
      bool dialogShown = false;
      // The open-path hook only records that it was reached; after Cancel the open dialog must
      // never be asked for.
      shown.main.Files().askOpenPath = [&] {
        dialogShown = true;
        return std::string();
      };
      // Marks the net as changed without editing it, which is enough to trigger the prompt.
      shown.main.Document().SetModified(true);
      OnNextBox box(QMessageBox::Cancel);
      command(shown);
      QCOMPARE(box.text, QString("Save the changes ?"));
      QVERIFY2(shown.main.isVisible(), name);
      QVERIFY2(!dialogShown, name);
      // A caption still at noname shows no sample was loaded.
      QCOMPARE(shown.Caption(), QString("noname.pn - Tessaly  Release v2.4"));
      QVERIFY2(shown.main.Document().Modified(), name);
    }
  }

  // No OnNextBox is set up, so a prompt here would block the test; loading over an unchanged net
  // must go straight through.
  void anUnchangedNetLoadsAtOnce() {
    Shown shown;
    shown.Select("MM1KQueue.pn2");
    shown.Click("btLoad");
    shown.Select("TwoGroups.pn2");
    shown.Click("btLoad");
    // Tsync is looked up in the document to show that TwoGroups replaced the first sample.
    QVERIFY(shown.main.Document().FindObject("Tsync") != nullptr);
  }
};

QTEST_MAIN(SamplesWindowTest)
#include "SamplesWindowTest.moc"
