/*
 * Exercises the object inspector that belongs to the main window. The tests cover choosing an
 * object from its list, moving through property rows with the arrow keys, and typing a value
 * confirmed with Enter or undone with Esc. They also expand a formula row with keypad plus and
 * minus and use the F11 action that shows, activates or hides the inspector. Each test builds its
 * own main window, and the first two open the every_class net from the test data folder.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

#include "app/TfmMain.h"
#include "editor/TfmPropertyInspector.h"
#include "model/KelDesigner.h"
#include "model/Places.h"

using tessaly::gui::TfmMain;
using tessaly::gui::TfmPropertyInspector;

// The object inspector driven as a user drives it: the object list, the
// keyboard in the row editor, F11.
class InspectorTest : public QObject {
  Q_OBJECT

 private:
  // Searches every level of the tree for an exact match in the first column; returns null when no
  // row has that name.
  static QTreeWidgetItem* RowNamed(QTreeWidget& rows, const QString& name) {
    const QList<QTreeWidgetItem*> found = rows.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.front();
  }

 private slots:
  void typedTokensGoIntoTheChosenPlace() {
    TfmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/every_class.pn2"));
    TfmPropertyInspector& inspector = main.Inspector();
    QVERIFY(inspector.isVisible());
    QCOMPARE(inspector.windowTitle(), QString("Object Inspector"));

    auto* list = inspector.findChild<QComboBox*>("ComponentList");
    auto* rows = inspector.findChild<QTreeWidget*>("tvProperties");
    auto* value = inspector.findChild<QLineEdit*>("edValue");
    QVERIFY(list != nullptr && rows != nullptr && value != nullptr);
    // The opened net's objects, sorted: the inspector follows the new document.
    QVERIFY(list->count() > 20);
    QCOMPARE(list->itemText(0), QString("b1"));

    list->setCurrentIndex(list->findText("p1"));
    // setCurrentIndex alone does not emit textActivated, the signal a user's choice raises, so the
    // test emits it to make the choice as a user would.
    emit list->textActivated("p1");
    auto& p1 = dynamic_cast<tessaly::model::TclsNodeDiscrete&>(*main.Document().FindObject("p1"));
    QCOMPARE(main.Document().Selection(), std::vector<tessaly::model::TKelObject*>{&p1});
    QCOMPARE(rows->currentItem()->text(0), QString("Name"));

    // Down to Tokens with the arrow keys, type, Enter.
    while (rows->currentItem()->text(0) != "Tokens") {
      const QString before = rows->currentItem()->text(0);
      QTest::keyClick(value, Qt::Key_Down);
      // Each Down must reach a new row, so the loop fails instead of spinning if it stops moving
      // before Tokens.
      QVERIFY(rows->currentItem()->text(0) != before);
    }
    // Cleared so that the next check shows that the typed value alone marked the files modified.
    main.Document().SetModified(false);
    value->selectAll();
    QTest::keyClicks(value, "7");
    QTest::keyClick(value, Qt::Key_Return);
    QCOMPARE(p1.Tokens(), 7.0);
    QVERIFY(main.Files().Modified());
    QCOMPARE(RowNamed(*rows, "Tokens")->text(1), QString("7"));
    // After Enter the value stays selected, so the "12" typed next replaces it.
    QCOMPARE(value->selectedText(), QString("7"));

    // Esc puts back what the place holds.
    QTest::keyClicks(value, "12");
    QTest::keyClick(value, Qt::Key_Escape);
    // Esc discards the typed "12" and puts back 7, and the place still holds 7.
    QCOMPARE(value->text(), QString("7"));
    QCOMPARE(p1.Tokens(), 7.0);

    // A click on a row's name moves the editor there.
    QTreeWidgetItem* capacity = RowNamed(*rows, "Capacity");
    // Sixty pixels left of the row's centre aims at the name column, not the value.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualItemRect(capacity).center() - QPoint(60, 0));
    QCOMPARE(rows->currentItem(), capacity);
    QCOMPARE(value->text(), capacity->text(1));

    // A change made elsewhere shows in the row.
    p1.SetTokens(2);
    // Set on the model directly, not through the inspector, yet the row shows the new value.
    QCOMPARE(RowNamed(*rows, "Tokens")->text(1), QString("2"));
  }

  void formulaRowOpensWithTheKeypad() {
    TfmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.OpenNet(TESSALY_TEST_DATA_DIR "/nets/every_class.pn2"));
    TfmPropertyInspector& inspector = main.Inspector();
    auto* rows = inspector.findChild<QTreeWidget*>("tvProperties");
    auto* value = inspector.findChild<QLineEdit*>("edValue");
    // Picks t2 through the session instead of the object list.
    inspector.Session().ChooseObject("t2");
    while (rows->currentItem()->text(0) != "Delay") QTest::keyClick(value, Qt::Key_Down);
    // Until it is expanded, the Delay row shows its type name as its value.
    QCOMPARE(rows->currentItem()->text(1), QString("TKelFormula"));
    // Keypad plus expands the formula row into three children, Formula first and Value_Actual
    // last; keypad minus removes them again.
    QTest::keyClick(value, Qt::Key_Plus, Qt::KeypadModifier);
    QTreeWidgetItem* delay = rows->currentItem();
    QVERIFY(delay->isExpanded());
    QCOMPARE(delay->childCount(), 3);
    QCOMPARE(delay->child(0)->text(0), QString("Formula"));
    QCOMPARE(delay->child(2)->text(0), QString("Value_Actual"));
    QTest::keyClick(value, Qt::Key_Minus, Qt::KeypadModifier);
    QCOMPARE(delay->childCount(), 0);
  }

  void f11TogglesTheInspector() {
    TfmMain main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    TfmPropertyInspector& inspector = main.Inspector();
    QAction* toggle = main.findChild<QAction*>("acObjectInspector");
    QVERIFY(toggle != nullptr && toggle->isEnabled());
    QCOMPARE(toggle->shortcut(), QKeySequence(Qt::Key_F11));
    // Visible but not active: F11 activates it; active: F11 hides it.
    QApplication::setActiveWindow(&main);
    toggle->trigger();
    QVERIFY(inspector.isVisible());
    QApplication::setActiveWindow(&inspector);
    QVERIFY(inspector.isActiveWindow());
    toggle->trigger();
    QVERIFY(!inspector.isVisible());
    toggle->trigger();
    QVERIFY(inspector.isVisible());
    // Closing hides it; it is still there to be shown again.
    inspector.close();
    QVERIFY(!inspector.isVisible());
    toggle->trigger();
    QVERIFY(inspector.isVisible());
  }
};

QTEST_MAIN(InspectorTest)
#include "InspectorTest.moc"
