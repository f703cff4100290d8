/*
 * Drives the object-properties editor through Qt Test, reached from the main window's command. The
 * editor is modal, so each case queues a zero-delay timer before triggering the command and does
 * its work there while the editor's own event loop runs. It picks a class and a property, types
 * into the value grid as a user would, and checks that only the edited object changes. It also
 * checks that the class list reflects the most recently opened net.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <vector>

#include "app/TfmEditObjectsProperties.h"
#include "app/TfmMain.h"
#include "model/Places.h"

using tessaly::gui::TfmEditObjectsProperties;
using tessaly::gui::TfmMain;

class ObjectPropertiesTest : public QObject {
  Q_OBJECT

  // Runs `drive` on the window that Edit > Object's Property opens, then
  // closes it, whatever `drive` found.
  static void WithTheWindow(TfmMain& main, const std::function<void(TfmEditObjectsProperties&)>& drive) {
    // Set inside the timer callback only when a modal editor was found, so a command that opened
    // nothing fails the final check.
    bool opened = false;
    // Queued before the trigger: the timer fires inside the modal loop that trigger() enters, when
    // the editor is already the active modal widget.
    QTimer::singleShot(0, [&] {
      auto* window = qobject_cast<TfmEditObjectsProperties*>(QApplication::activeModalWidget());
      if (window == nullptr) return;
      opened = true;
      // Rejects the editor even when a failed check inside drive returns early, so trigger() can
      // return and the test can go on.
      const auto close = qScopeGuard([window] { window->reject(); });
      drive(*window);
    });
    QAction* command = main.findChild<QAction*>("acObjectsProperty");
    QVERIFY(command != nullptr);
    command->trigger();
    QVERIFY(opened);
  }

  // Fails with the missing text as the message when the entry is absent, instead of setting index
  // -1 and clearing the choice.
  static void Choose(QComboBox* list, const QString& text) {
    const int index = list->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    list->setCurrentIndex(index);
  }

 private slots:
  void choosingAClassAndAPropertyAndTypingAValueChangesThatObject() {
    TfmMain main;
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/every_class.pn2"));
    auto& document = main.Document();
    std::vector<tessaly::model::TclsNodeDiscrete*> places;
    for (int i = 0; i < document.ObjectCount(); ++i) {
      if (auto* place = dynamic_cast<tessaly::model::TclsNodeDiscrete*>(&document.Objects(i)))
        places.push_back(place);
    }
    // The sample net holds exactly two discrete places; the checks below edit the second and
    // expect the first to stay as it was.
    QCOMPARE(places.size(), std::size_t{2});
    const double firstTokens = places[0]->Tokens();

    WithTheWindow(main, [&](TfmEditObjectsProperties& window) {
      QCOMPARE(window.windowTitle(), QString("Edit object properties"));
      QCOMPARE(window.findChild<QLabel*>("lbClass")->text(), QString("Select object class"));
      QCOMPARE(window.findChild<QLabel*>("lbProperty")->text(), QString("Select property name"));
      auto* classes = window.findChild<QComboBox*>("cbClass");
      auto* properties = window.findChild<QComboBox*>("cbProperty");
      auto* grid = window.findChild<QTableWidget*>("sgValues");
      QVERIFY(classes != nullptr && properties != nullptr && grid != nullptr);
      for (QWidget* control :
           {static_cast<QWidget*>(classes), static_cast<QWidget*>(properties), static_cast<QWidget*>(grid)}) {
        QVERIFY(!control->accessibleName().isEmpty());
      }
      // No class is chosen when the editor opens, so the property list and grid depend on the
      // choice made next.
      QCOMPARE(classes->currentIndex(), -1);

      Choose(classes, "TclsNodeDiscrete");
      const QString first = QString::fromStdString(places[0]->Name());
      // The property entry is named after the first place, yet the grid lists every object of the
      // class, one row each.
      Choose(properties, first + ".Tokens");
      QCOMPARE(grid->rowCount(), 2);
      QCOMPARE(grid->item(1, 0)->text(), QString::fromStdString(places[1]->Name()));

      // Typed into the cell's editor as a user does.
      grid->setCurrentCell(1, 1);
      grid->editItem(grid->item(1, 1));
      auto* editor = grid->viewport()->findChild<QLineEdit*>();
      QVERIFY(editor != nullptr);
      editor->setText("5");
      QTest::keyClick(editor, Qt::Key_Return);  // the view takes the value on its next turn
      // Polls the event loop until the model shows the committed value, or fails after the
      // timeout.
      QTRY_COMPARE(places[1]->Tokens(), 5.0);
      QCOMPARE(grid->item(1, 1)->text(), QString("5"));
      QCOMPARE(places[0]->Tokens(), firstTokens);

      // The object column is not a value.
      QVERIFY(!(grid->item(0, 0)->flags() & Qt::ItemIsEditable));
    });
  }

  // Open puts a new document in place; the next opening shows that one.
  void anOpeningAfterOpenShowsTheNewDocument() {
    TfmMain main;
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/every_class.pn2"));
    // The second opening replaces the first document, whose ellipse class must not appear in the
    // list.
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/two_places.pn2"));
    QStringList classNames;
    WithTheWindow(main, [&](TfmEditObjectsProperties& window) {
      auto* classes = window.findChild<QComboBox*>("cbClass");
      for (int i = 0; i < classes->count(); ++i) classNames << classes->itemText(i);
    });
    QVERIFY(!classNames.contains("TclsEllipse"));
    QVERIFY(classNames.contains("TclsNodeDiscrete"));
  }
};

QTEST_MAIN(ObjectPropertiesTest)
#include "ObjectPropertiesTest.moc"
