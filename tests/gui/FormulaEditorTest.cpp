/*
 * Drives the formula editor dialog through its widgets as a user would, against a fresh document
 * for each test that holds two discrete places: "p2", whose cost formula is edited, and "P1", with
 * three tokens. Widgets are found by object name, and keypad buttons by accessible name through
 * Key. List rows are picked with a real click followed by a double click. The first test composes
 * a formula, evaluates it with "=" and Enter, switches the Boolean result and writes the formula
 * back with OK. The data-driven second test goes through EditFormula, whose modal loop is driven
 * by a zero-delay timer queued before the call.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <string>
#include <vector>

#include "editor/TfmFormulaEditor.h"
#include "host/Host.h"
#include "model/KelDesigner.h"
#include "model/Places.h"
#include "support/RecordingHost.h"

using tessaly::gui::TfmFormulaEditor;
using tessaly::model::TclsNodeDiscrete;

namespace {

// Matches on accessible name, not caption or object name, and returns null when no button matches,
// so each caller that clicks the result at once depends on the name existing.
QPushButton* Key(QWidget& editor, const QString& accessibleName) {
  for (auto* button : editor.findChildren<QPushButton*>())
    if (button->accessibleName() == accessibleName) return button;
  return nullptr;
}

// Fails the test, printing the text sought, when no row matches it exactly; both clicks go to the
// centre of the first match's rectangle, in viewport coordinates.
void DoubleClickRow(QListWidget& list, const QString& text) {
  const auto items = list.findItems(text, Qt::MatchExactly);
  QVERIFY2(!items.isEmpty(), qPrintable(text));
  const QPoint centre = list.visualItemRect(items.first()).center();
  // As the mouse does it: a click, then the second press that makes it double.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
}

}  // namespace

// The Formula Editor driven as a user drives it: keypad, pickers, "=", Enter,
// "Result Is Boolean", OK and Cancel.
class FormulaEditorTest : public QObject {
  Q_OBJECT

 private:
  // Collects the errors the document reports to its host; init clears it so each test sees only
  // its own.
  tessaly::RecordingHost host_;
  std::unique_ptr<tessaly::model::TKelDesigner> doc_;
  // Points into the place that doc_ owns, so it is valid only while doc_ lives; init sets it again
  // for every test.
  TclsNodeDiscrete* p2_ = nullptr;

 private slots:
  void init() {
    doc_ = std::make_unique<tessaly::model::TKelDesigner>(host_);
    // Insert takes ownership and hands back a base reference, which is cast to the type just made;
    // p2 goes in before P1.
    p2_ = static_cast<TclsNodeDiscrete*>(&doc_->Insert(std::make_unique<TclsNodeDiscrete>(*doc_)));
    p2_->SetName("p2");
    auto& p1 = static_cast<TclsNodeDiscrete&>(doc_->Insert(std::make_unique<TclsNodeDiscrete>(*doc_)));
    p1.SetName("P1");
    // Three tokens make MIN(P1_TOKENS)*2 evaluate to 6 further down.
    p1.SetTokens(3);
    // Drops anything the set-up itself reported, so the closing check that errors is empty
    // concerns only the test's own steps.
    host_.errors.clear();
  }

  void cleanup() { doc_.reset(); }

  void composesEvaluatesAndTakesAFormula() {
    // False leaves the Boolean switch free; the second test passes true and expects the switch
    // checked and disabled.
    TfmFormulaEditor editor(*doc_, p2_->Cost(), false);
    editor.show();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    QCOMPARE(editor.windowTitle(), QString("Formula Editor"));
    auto* edFormula = editor.findChild<QLineEdit*>("edFormula");
    auto* edResult = editor.findChild<QLineEdit*>("edResult");
    auto* cbIsB = editor.findChild<QCheckBox*>("cbIsB");
    auto* lbFunction = editor.findChild<QListWidget*>("lbFunction");
    auto* cbObjectList = editor.findChild<QComboBox*>("cbObjectList");
    auto* lbVariable = editor.findChild<QListWidget*>("lbVariable");
    QVERIFY(edFormula && edResult && cbIsB && lbFunction && cbObjectList && lbVariable);
    QCOMPARE(edFormula->text(), QString("RefV"));
    // Typing first must add to the text, not replace it.
    QTRY_VERIFY(!edFormula->hasSelectedText());
    // Four is the length of "RefV", so the caret sits at its end.
    QCOMPARE(edFormula->cursorPosition(), 4);
    QVERIFY(edResult->isReadOnly());
    // Rows can carry a trailing space, as "COS " at row 19 does, and DoubleClickRow matches
    // exactly.
    QCOMPARE(lbFunction->count(), 22);
    QCOMPARE(lbFunction->item(19)->text(), QString("COS "));
    QCOMPARE(lbVariable->accessibleName(), QString("Available variables"));
    QCOMPARE(Key(editor, "AND (logic)")->toolTip(), QString("AND (logic)"));

    edFormula->clear();
    DoubleClickRow(*lbFunction, "MIN");
    // One entry per place of the document.
    QCOMPARE(cbObjectList->count(), 2);
    cbObjectList->setCurrentIndex(cbObjectList->findText("P1"));
    QCOMPARE(lbVariable->count(), 2);
    DoubleClickRow(*lbVariable, "TOKENS");
    // Keys are named by accessible name, so "multiply" is the key that puts "*".
    for (const char* key : {")", "multiply", "2"}) Key(editor, key)->click();
    QCOMPARE(edFormula->text(), QString("MIN(P1_TOKENS)*2"));
    // Focus comes back to the formula line after list and keypad input.
    QCOMPARE(QApplication::focusWidget(), edFormula);

    Key(editor, "=")->click();
    // MIN of the single value 3 is 3, and 3 * 2 gives 6.
    QCOMPARE(edResult->text(), QString("6"));
    // "=" already stores the formula in the cost object, before OK is pressed.
    QCOMPARE(QString::fromStdString(p2_->Cost().Formula()), QString("MIN(P1_TOKENS)*2"));
    cbIsB->click();
    // Read as Boolean, the nonzero 6 shows as True.
    QCOMPARE(edResult->text(), QString("True"));

    // Enter evaluates and leaves the window open; the AND key puts one "&".
    Key(editor, "AND (logic)")->click();
    Key(editor, "0")->click();
    QTest::keyClick(edFormula, Qt::Key_Return);
    QVERIFY(editor.isVisible());
    QCOMPARE(edFormula->text(), QString("MIN(P1_TOKENS)*2&0"));
    // 6 AND 0 is false.
    QCOMPARE(edResult->text(), QString("False"));

    // Ref_Value goes to the end even with the caret at the start.
    edFormula->setText("2*");
    edFormula->setCursorPosition(0);
    Key(editor, "Ref_Value")->click();
    QCOMPARE(edFormula->text(), QString("2*RefV"));
    Key(editor, "OK")->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(p2_->Cost().Formula()), QString("2*RefV"));
    QVERIFY(host_.errors.empty());
  }

  // One row per closing button, with the formula expected afterwards: OK keeps the typed "+1", and
  // Cancel leaves "RefV".
  void editFormulaAnswersWhetherOkClosedIt_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("formula");
    QTest::newRow("OK") << "OK" << true << "RefV+1";
    QTest::newRow("Cancel") << "Cancel" << false << "RefV";
  }

  void editFormulaAnswersWhetherOkClosedIt() {
    QFETCH(QString, button);
    QFETCH(bool, accepted);
    QFETCH(QString, formula);
    bool lockedShown = false;
    // Queued before EditFormula enters its modal loop, so it runs once the dialog is the active
    // modal widget; the captured locals stay alive because EditFormula returns only after the
    // dialog closes.
    QTimer::singleShot(0, [&] {
      QWidget* editor = QApplication::activeModalWidget();
      QVERIFY(editor != nullptr);
      auto* cbIsB = editor->findChild<QCheckBox*>("cbIsB");
      lockedShown = cbIsB->isChecked() && !cbIsB->isEnabled();
      for (const char* key : {"sum", "1"}) Key(*editor, key)->click();
      Key(*editor, button)->click();
    });
    // EditFormula answers whether OK closed the dialog; true as the last argument locks the
    // Boolean switch on.
    QCOMPARE(tessaly::gui::EditFormula(nullptr, *doc_, p2_->Cost(), true), accepted);
    QVERIFY(lockedShown);
    QCOMPARE(QString::fromStdString(p2_->Cost().Formula()), formula);
  }
};

QTEST_MAIN(FormulaEditorTest)
#include "FormulaEditorTest.moc"
