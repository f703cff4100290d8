// File > Import PNML... and File > Export PNML... in the main window: a PNML
// net comes in as a new unnamed net, a bad file leaves the net as it was,
// and an export names what only Tessaly understands.
#include <QAccessible>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/TfmMain.h"
#include "editor/TfmDesignerForm.h"
#include "model/KelDesigner.h"
#include "support/ModalWindows.h"

using tessaly::gui::TfmMain;

namespace {

const QString kData = TESSALY_TEST_DATA_DIR;

// Answers the file dialog with `path` (noting its filter) and every message
// box with `answer` (noting its text), until the file dialog was answered and
// `boxes` message boxes were seen.
struct Dialogs {
  Dialogs(QString path, QMessageBox::StandardButton answer, int boxes)
      : driver([this, path, answer, boxes](QWidget* front) {
          if (auto* dialog = qobject_cast<QFileDialog*>(front)) {
            filter = dialog->selectedNameFilter();
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept();
            chosen = true;
          } else if (auto* box = qobject_cast<QMessageBox*>(front)) {
            messages << box->text();
            box->button(answer)->click();
          }
          return chosen && messages.size() >= boxes;
        }) {}
  QString filter;
  QStringList messages;
  bool chosen = false;
  ModalDriver driver;
};

QAction& Action(TfmMain& window, const char* name) {
  auto* action = window.findChild<QAction*>(name);
  if (action == nullptr) qFatal("no action %s", name);
  return *action;
}

}  // namespace

class PnmlMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void commandsStandInTheFileMenuWithAccessibleNames() {
    TfmMain window;
    auto* file = window.findChild<QMenu*>("mnFile");
    QVERIFY(file != nullptr);
    QStringList names;
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(file);
    for (int i = 0; i < menu->childCount(); ++i) names << menu->child(i)->text(QAccessible::Name);
    const int saveAs = names.indexOf("Save As...");
    QVERIFY(saveAs >= 0);
    QCOMPARE(names.mid(saveAs + 1, 2), QStringList({"Import PNML...", "Export PNML..."}));
  }

  // The net was edited, so Import asks first, as Open does.
  void importReadsANewUnnamedNet() {
    TfmMain window;
    window.show();
    QVERIFY(window.OpenNet((kData + "/nets/two_places.pn2").toStdString()));
    window.Document().SetModified(true);
    Dialogs dialogs(kData + "/pnml/odd_ids.pnml", QMessageBox::No, 1);
    Action(window, "acImportPnml").trigger();
    QCOMPARE(dialogs.messages, QStringList({"Save the changes ?"}));
    QCOMPARE(dialogs.filter, QString("PNML files (*.pnml)"));
    QVERIFY(window.Document().FindObject("go___stop") != nullptr);
    QCOMPARE(window.Document().ObjectCount(), 7);
    QVERIFY(!window.Document().Modified());
    QCOMPARE(window.Files().FileName(), std::string("noname.pn"));
    QCOMPARE(window.Designer().windowTitle(), QString("noname.pn - Tessaly  Release v2.4"));
  }

  void anUnreadableFileIsShownAndTheNetKept() {
    QTemporaryDir folder;
    QFile bad(folder.filePath("bad.pnml"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<pnml><net id=\"n\" type=\"ptnet\"><place id=\"p\"></net></pnml>");
    bad.close();
    TfmMain window;
    window.show();
    QVERIFY(window.OpenNet((kData + "/nets/two_places.pn2").toStdString()));
    const tessaly::model::TKelDesigner* before = &window.Document();
    const int objects = before->ObjectCount();

    Dialogs dialogs(bad.fileName(), QMessageBox::Ok, 1);
    Action(window, "acImportPnml").trigger();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.front().startsWith("Malformed XML at line 1"),
             qPrintable(dialogs.messages.front()));
    QCOMPARE(&window.Document(), before);
    QCOMPARE(window.Document().ObjectCount(), objects);
    QVERIFY(window.Files().FileName() != "noname.pn");
  }

  void exportWritesTheFileAndNamesWhatOnlyTessalyUnderstands() {
    QTemporaryDir folder;
    TfmMain window;
    window.show();
    const std::string net = (kData + "/nets/every_class.pn2").toStdString();
    QVERIFY(window.OpenNet(net));
    Dialogs dialogs(folder.filePath("every_class"), QMessageBox::Ok, 1);
    Action(window, "acExportPnml").trigger();
    QCOMPARE(dialogs.filter, QString("PNML files (*.pnml)"));
    QCOMPARE(dialogs.messages, QStringList({"Only Tessaly understands: b1 u1 L3 L4 L5 L6 L7 L8 L9 L10 L11"}));
    QFile written(folder.filePath("every_class.pnml"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().contains("<toolspecific tool=\"Tessaly\""));
    // The net is still the file it was read from.
    QCOMPARE(window.Files().FileName(), net);
  }
};

QTEST_MAIN(PnmlMenuTest)
#include "PnmlMenuTest.moc"
