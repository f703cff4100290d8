/*
 * Tests the measure selection dialog through ChooseMeasure, which shows it modally and returns the
 * chosen kind and object, or nothing. Each test first queues its steps with OnModal and then calls
 * Open. Open's check callback records every macro state text it is asked about and reports the
 * formula engine's error through the recording host. The document holds places P2 and P1 and
 * transition t1, and the lists passed in give eight measure kinds. A nested OnModal drives the
 * formula editor opened from inside the dialog.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/TfmAddElem.h"
#include "analysis/performance/MacroStateFormula.h"
#include "analysis/performance/MeasureKind.h"
#include "editor/TfmFormulaEditor.h"
#include "host/Host.h"
#include "model/KelDesigner.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/RecordingHost.h"

namespace tessaly::performance {
// Declared in MeasureChoice's own namespace so that QCOMPARE finds it by argument-dependent
// lookup; only kind and object are compared.
bool operator==(const MeasureChoice& a, const MeasureChoice& b) { return a.kind == b.kind && a.object == b.object; }
}  // namespace tessaly::performance

using tessaly::gui::ChooseMeasure;
using tessaly::gui::TfmAddElem;
using tessaly::gui::TfmFormulaEditor;
using tessaly::performance::KindText;
using tessaly::performance::MeasureChoice;
using tessaly::performance::MeasureKind;
using tessaly::performance::MeasureLists;

namespace {

QString Kind(MeasureKind kind) {
  const std::string_view text = KindText(kind);
  // Uses the view's explicit length, since a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs `steps` on the modal window of type W once it is in front; a window
// the steps leave open (a failed check) is closed, so that the test ends.
template <class W>
void OnModal(std::function<void(W&)> steps) {
  // Polls every 10 ms because the modal window appears only after the caller enters its loop; the
  // timer deletes itself on its first hit.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [poll, steps] {
    // The cast is null both when no modal window is up and when the modal one is of another type,
    // so an inner wait for the formula editor ignores the dialog that is already open.
    auto* window = qobject_cast<W*>(QApplication::activeModalWidget());
    if (window == nullptr) return;
    // Stopped before the steps run, since they may start their own modal loops in which the timer
    // would otherwise fire again.
    poll->stop();
    poll->deleteLater();
    steps(*window);
    // A failed QCOMPARE returns from the steps early and can leave the window open; rejecting it
    // ends the modal call.
    if (window->isVisible()) window->reject();
  });
  poll->start(10);
}

// As the keyboard chooses in a closed box: one entry up or down at a time.
void Choose(QComboBox& box, const QString& text) {
  const int target = box.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  QVERIFY2(target >= 0, qPrintable(text));
  // Capped at count + 1 presses, so a key that fails to move the index cannot loop forever.
  for (int presses = 0; box.currentIndex() != target && presses < box.count() + 1; ++presses)
    QTest::keyClick(&box, box.currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
  QCOMPARE(box.currentText(), text);
}

void TypeOver(QLineEdit& field, const QString& text) {
  // The click gives the field focus, and selectAll makes the typed text replace what was there.
  QTest::mouseClick(&field, Qt::LeftButton);
  field.selectAll();
  QTest::keyClicks(&field, text);
}

template <class T>
T& Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  // Aborts the whole run, since a reference cannot carry a missing child.
  if (child == nullptr) qFatal("no %s", name);
  return *child;
}

}  // namespace

// The measure selection dialog driven through its entry point, as the
// analysis windows open it for "Add" and "Change".
class MeasureSelectionTest : public QObject {
  Q_OBJECT

 private:
  tessaly::RecordingHost host_;
  std::unique_ptr<tessaly::model::TKelDesigner> doc_;
  MeasureLists lists_;
  // The texts handed to the check callback, in order.
  std::vector<std::string> checked_;

  // A current choice opens the dialog on that measure, as for Change; nullopt opens it as for Add.
  std::optional<MeasureChoice> Open(const std::optional<MeasureChoice>& current = std::nullopt) {
    // The analysis windows' check: the formula engine's verdict, its
    // complaint shown to the user.
    return ChooseMeasure(nullptr, *doc_, lists_, current, [this](const std::string& text) {
      checked_.push_back(text);
      const std::optional<std::string> error = tessaly::performance::MacroStateFormulaError(*doc_, text);
      if (error) host_.ShowError(*error);
      // True accepts the macro state; false follows the engine's complaint being shown.
      return !error;
    });
  }

 private slots:
  void init() {
    doc_ = std::make_unique<tessaly::model::TKelDesigner>(host_);
    // P2 goes in before P1, yet the dialog lists the places sorted, after "P*".
    for (const char* name : {"P2", "P1"}) {
      auto& place = static_cast<tessaly::model::TclsNodeDiscrete&>(
          doc_->Insert(std::make_unique<tessaly::model::TclsNodeDiscrete>(*doc_)));
      place.SetName(name);
    }
    doc_->Insert(std::make_unique<tessaly::model::TclsTransTimed>(*doc_)).SetName("t1");
    // Place names, transition names and kinds, as the analysis windows pass them; the kinds are
    // filled next with the texts of the first eight kinds.
    lists_ = {{"P2", "P1"}, {"t1"}, {}};
    for (int k = 0; k < 8; ++k) lists_.kinds.emplace_back(KindText(static_cast<MeasureKind>(k)));
    host_.errors.clear();
    checked_.clear();
  }

  void cleanup() { doc_.reset(); }

  void addOpensReadyForAPlace() {
    OnModal<TfmAddElem>([](TfmAddElem& dialog) {
      QCOMPARE(dialog.windowTitle(), QString("Create/Modify Element"));
      for (QWidget* control : dialog.findChildren<QWidget*>())
        if (qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
            qobject_cast<QPushButton*>(control))
          QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
      QCOMPARE(Child<QPushButton>(dialog, "btFormula").accessibleName(), QString("Edit formula"));
      auto& cbKind = Child<QComboBox>(dialog, "cbKind");
      auto& cbObjects = Child<QComboBox>(dialog, "cbObjects");
      QCOMPARE(cbKind.count(), 8);
      QCOMPARE(cbKind.currentText(), Kind(MeasureKind::TokensCount));
      // No object is chosen yet: index -1 shows the placeholder, and Set stays disabled.
      QCOMPARE(cbObjects.currentIndex(), -1);
      QCOMPARE(cbObjects.placeholderText(), QString("Select..."));
      QVERIFY(Child<QWidget>(dialog, "objectsRow").isVisible());
      QVERIFY(!Child<QWidget>(dialog, "macroStateRow").isVisible());
      QVERIFY(!Child<QPushButton>(dialog, "btSet").isEnabled());
      QCOMPARE(dialog.HelpContext(), 290);
    });
    QVERIFY(!Open());
  }

  void addsAPlaceOrAllPlacesOrTransitions_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<QStringList>("objects");
    // -1 keeps the kind the dialog opens with; std::max turns it into kind 0 for the expected
    // text.
    QTest::newRow("a place") << -1 << "P2" << QStringList{"P*", "P1", "P2"};
    QTest::newRow("all places") << int(MeasureKind::InflowRate) << "P*" << QStringList{"P*", "P1", "P2"};
    // Transition kinds list "T*" and t1 instead of the places.
    QTest::newRow("all transitions") << int(MeasureKind::OperationRate) << "T*" << QStringList{"T*", "t1"};
    QTest::newRow("a transition") << int(MeasureKind::OperationFreq) << "t1" << QStringList{"T*", "t1"};
  }

  void addsAPlaceOrAllPlacesOrTransitions() {
    QFETCH(int, kind);
    QFETCH(QString, object);
    QFETCH(QStringList, objects);
    const QString kindText = Kind(static_cast<MeasureKind>(std::max(kind, 0)));
    OnModal<TfmAddElem>([&](TfmAddElem& dialog) {
      auto& cbKind = Child<QComboBox>(dialog, "cbKind");
      auto& cbObjects = Child<QComboBox>(dialog, "cbObjects");
      if (kind >= 0) Choose(cbKind, kindText);
      QStringList shown;
      for (int i = 0; i < cbObjects.count(); ++i) shown << cbObjects.itemText(i);
      QCOMPARE(shown, objects);
      Choose(cbObjects, object);
      auto& btSet = Child<QPushButton>(dialog, "btSet");
      QVERIFY(btSet.isEnabled());
      QTest::mouseClick(&btSet, Qt::LeftButton);
    });
    // The choice carries the kind's text and the object's name, "P*" or "T*" for all of them.
    QCOMPARE(Open(), (MeasureChoice{kindText.toStdString(), object.toStdString()}));
  }

  void aTypedMacroStateIsSetOnlyOnceEnterHasTakenIt() {
    OnModal<TfmAddElem>([this](TfmAddElem& dialog) {
      Choose(Child<QComboBox>(dialog, "cbKind"), Kind(MeasureKind::MacroState));
      auto& edMacroState = Child<QLineEdit>(dialog, "edMacroState");
      auto& btSet = Child<QPushButton>(dialog, "btSet");
      QVERIFY(Child<QWidget>(dialog, "macroStateRow").isVisible());
      QVERIFY(!Child<QWidget>(dialog, "objectsRow").isVisible());
      QVERIFY(!Child<QComboBox>(dialog, "cbObjects").isEnabled());
      QCOMPARE(edMacroState.text(), QString("Define..."));
      QCOMPARE(dialog.HelpContext(), 350);

      // Enter runs the check, which reports "Syntax Error", keeps the dialog open and leaves Set
      // disabled.
      TypeOver(edMacroState, "P1_TOKENS>+");
      QTest::keyClick(&edMacroState, Qt::Key_Return);
      QVERIFY(dialog.isVisible());
      QVERIFY(!btSet.isEnabled());
      QCOMPARE(host_.errors, std::vector<std::string>{"Syntax Error"});

      TypeOver(edMacroState, "(P1_TOKENS>0)&(P2_TOKENS=0)");
      // Typing alone does not enable Set; only Enter's check does.
      QVERIFY(!btSet.isEnabled());
      QTest::keyClick(&edMacroState, Qt::Key_Return);
      QVERIFY(dialog.isVisible());
      QVERIFY(btSet.isEnabled());
      // The valid text adds no error.
      QCOMPARE(host_.errors.size(), std::size_t{1});
      // With the text taken, Enter is the default button's.
      QTest::keyClick(&edMacroState, Qt::Key_Return);
    });
    QCOMPARE(Open(), (MeasureChoice{"in MacroState probability", "(P1_TOKENS>0)&(P2_TOKENS=0)"}));
    // Only the two presses of Enter that checked a text reached the callback; the third went to
    // Set.
    QCOMPARE(checked_, (std::vector<std::string>{"P1_TOKENS>+", "(P1_TOKENS>0)&(P2_TOKENS=0)"}));
  }

  void theFormulaEditorComposesAMacroState() {
    OnModal<TfmAddElem>([](TfmAddElem& dialog) {
      Choose(Child<QComboBox>(dialog, "cbKind"), Kind(MeasureKind::MacroStateCost));
      OnModal<TfmFormulaEditor>([](TfmFormulaEditor& editor) {
        auto& cbIsB = Child<QCheckBox>(editor, "cbIsB");
        // A macro state is Boolean, so the switch is locked on, and the editor starts on "True".
        QVERIFY(cbIsB.isChecked() && !cbIsB.isEnabled());
        auto& edFormula = Child<QLineEdit>(editor, "edFormula");
        QCOMPARE(edFormula.text(), QString("True"));
        edFormula.setText("P2_TOKENS=0");
        QTest::mouseClick(&Child<QPushButton>(editor, "btOK"), Qt::LeftButton);
      });
      QTest::mouseClick(&Child<QPushButton>(dialog, "btFormula"), Qt::LeftButton);
      // OK copies the formula into the dialog's field, and Set is enabled without pressing Enter.
      QCOMPARE(Child<QLineEdit>(dialog, "edMacroState").text(), QString("P2_TOKENS=0"));
      auto& btSet = Child<QPushButton>(dialog, "btSet");
      QVERIFY(btSet.isEnabled());
      QTest::mouseClick(&btSet, Qt::LeftButton);
    });
    QCOMPARE(Open(), (MeasureChoice{"MarcoState staying cost", "P2_TOKENS=0"}));
    QVERIFY(host_.errors.empty());
  }

  void changeOpensOnTheRowsMeasure_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("object");
    QTest::addColumn<bool>("macroState");
    // A place measure and a macro state measure, each as a row to be changed.
    QTest::newRow("place") << Kind(MeasureKind::StayTime) << "P1" << false;
    QTest::newRow("macro state") << Kind(MeasureKind::MacroState) << "P1_TOKENS<2" << true;
  }

  void changeOpensOnTheRowsMeasure() {
    QFETCH(QString, kind);
    QFETCH(QString, object);
    QFETCH(bool, macroState);
    // Stays empty unless the formula editor opened.
    std::optional<QString> edited;
    OnModal<TfmAddElem>([&](TfmAddElem& dialog) {
      QCOMPARE(Child<QComboBox>(dialog, "cbKind").currentText(), kind);
      QCOMPARE(Child<QWidget>(dialog, "macroStateRow").isVisible(), macroState);
      QCOMPARE(Child<QWidget>(dialog, "objectsRow").isVisible(), !macroState);
      if (macroState) {
        QCOMPARE(Child<QLineEdit>(dialog, "edMacroState").text(), object);
        // The editor opens on the row's formula; Cancel changes nothing.
        OnModal<TfmFormulaEditor>([&](TfmFormulaEditor& editor) {
          edited = Child<QLineEdit>(editor, "edFormula").text();
          QTest::mouseClick(&Child<QPushButton>(editor, "btCancel"), Qt::LeftButton);
        });
        QTest::mouseClick(&Child<QPushButton>(dialog, "btFormula"), Qt::LeftButton);
        QCOMPARE(edited, std::optional<QString>(object));
        QCOMPARE(Child<QLineEdit>(dialog, "edMacroState").text(), object);
      } else {
        auto& cbObjects = Child<QComboBox>(dialog, "cbObjects");
        QVERIFY(cbObjects.isEnabled());
        QCOMPARE(cbObjects.currentText(), object);
      }
      QTest::mouseClick(&Child<QPushButton>(dialog, "btSet"), Qt::LeftButton);
    });
    // Setting without edits returns the same measure the dialog opened on.
    QCOMPARE(Open(MeasureChoice{kind.toStdString(), object.toStdString()}),
             (MeasureChoice{kind.toStdString(), object.toStdString()}));
  }

  void discardAnswersNothing() {
    OnModal<TfmAddElem>([](TfmAddElem& dialog) {
      Choose(Child<QComboBox>(dialog, "cbObjects"), "P1");
      QVERIFY(Child<QPushButton>(dialog, "btSet").isEnabled());
      // Discard answers nothing even though a valid object was chosen.
      QTest::mouseClick(&Child<QPushButton>(dialog, "btDiscard"), Qt::LeftButton);
    });
    QVERIFY(!Open(MeasureChoice{std::string(KindText(MeasureKind::TokensCount)), "P2"}));
  }
};

QTEST_MAIN(MeasureSelectionTest)
#include "MeasureSelectionTest.moc"
