#include "analysis/TfmAddElem.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "analysis/performance/MacroStateFormula.h"
#include "common/NamedButton.h"
#include "editor/TfmFormulaEditor.h"
#include "model/KelFormula.h"

namespace tessaly::gui {

namespace {

using performance::MeasureChoice;
using performance::ObjectRow;

// A caption that names the control beside or below it, for the eye and for
// a screen reader alike.
QLabel* Caption(const QString& caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  buddy->setAccessibleName(QString(caption).remove(':'));
  return label;
}

// Shows the entries and the chosen one; a text that is no entry (a prompt,
// or a Change's object that has gone from the net) stands in the box
// unselected.
void ShowChoice(QComboBox& box, const std::vector<std::string>& entries, const std::string& chosen) {
  box.clear();
  for (const std::string& entry : entries) box.addItem(QString::fromStdString(entry));
  const int index = box.findText(QString::fromStdString(chosen), Qt::MatchExactly | Qt::MatchCaseSensitive);
  box.setPlaceholderText(index < 0 ? QString::fromStdString(chosen) : QString());
  box.setCurrentIndex(index);
}

// The window system's focus comes back to the field when the dialog is
// activated again; only the user's own move into it counts as entering it.
bool UserEnters(const QFocusEvent& event) {
  return event.reason() != Qt::ActiveWindowFocusReason && event.reason() != Qt::PopupFocusReason;
}

bool IsEnter(const QKeyEvent& event) { return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter; }

}  // namespace

std::optional<MeasureChoice> ChooseMeasure(QWidget* parent, model::TKelDesigner& document,
                                           const performance::MeasureLists& lists,
                                           const std::optional<MeasureChoice>& current,
                                           const MacroStateCheck& macroStateSettable) {
  TfmAddElem dialog(document, lists, current, macroStateSettable, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Answer();
}

TfmAddElem::TfmAddElem(model::TKelDesigner& document, const performance::MeasureLists& lists,
                       const std::optional<MeasureChoice>& current, MacroStateCheck macroStateSettable,
                       QWidget* parent)
    : QDialog(parent),
      document_(document),
      selection_(lists, current),
      macroStateSettable_(std::move(macroStateSettable)) {
  setObjectName("fmAddElem");
  setWindowTitle("Create/Modify Element");

  cbKind_ = new QComboBox(this);
  cbKind_->setObjectName("cbKind");
  for (const std::string& kind : selection_.Kinds()) cbKind_->addItem(QString::fromStdString(kind));

  rows_ = new QStackedWidget(this);
  rows_->setObjectName("rows");
  objectsRow_ = BuildObjectsRow();
  macroStateRow_ = BuildMacroStateRow();
  rows_->addWidget(objectsRow_);
  rows_->addWidget(macroStateRow_);

  btSet_ = NamedButton("Set", "btSet", this);
  btSet_->setDefault(true);
  auto* btDiscard = NamedButton("Discard", "btDiscard", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btSet_);
  buttons->addWidget(btDiscard);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Caption("Type of Value", cbKind_, this));
  layout->addWidget(cbKind_);
  layout->addSpacing(6);
  layout->addWidget(rows_);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // As tall as its rows need, there being nothing to grow into below them;
  // wider at will, for a long macro-state formula.
  const int comfortableWidth = 420;
  setFixedHeight(sizeHint().height());
  resize(std::max(comfortableWidth, sizeHint().width()), height());

  connect(cbKind_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    selection_.ChooseKind(static_cast<std::size_t>(index));
    ShowSelection();
  });
  connect(btSet_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btDiscard, &QPushButton::clicked, this, &QDialog::reject);

  ShowSelection();
}

QWidget* TfmAddElem::BuildObjectsRow() {
  auto* row = new QWidget(rows_);
  row->setObjectName("objectsRow");
  cbObjects_ = new QComboBox(row);
  cbObjects_->setObjectName("cbObjects");
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Caption("Available objects", cbObjects_, row));
  layout->addWidget(cbObjects_);
  connect(cbObjects_, &QComboBox::activated, this, [this](int index) {
    if (index < 0) return;
    selection_.ChooseObject(cbObjects_->itemText(index).toStdString());
    ShowSelection();
  });
  return row;
}

QWidget* TfmAddElem::BuildMacroStateRow() {
  auto* row = new QWidget(rows_);
  row->setObjectName("macroStateRow");
  edMacroState_ = new QLineEdit(row);
  edMacroState_->setObjectName("edMacroState");
  edMacroState_->installEventFilter(this);
  auto* btFormula = NamedButton("...", "btFormula", row);
  // The button shows only an ellipsis; its hint says what it does.
  btFormula->setAccessibleName("Edit formula");
  btFormula->setToolTip("Edit formula");
  btFormula->setFixedWidth(btFormula->fontMetrics().horizontalAdvance("...") + 24);
  // Laid out as the objects row whose place it takes: caption above, field
  // below, so that the dialog keeps its shape when the rows swap.
  auto* line = new QHBoxLayout;
  line->addWidget(edMacroState_, 1);
  line->addWidget(btFormula);
  auto* layout = new QVBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Caption("MacroState:", edMacroState_, row));
  layout->addLayout(line);

  connect(edMacroState_, &QLineEdit::textEdited, this, [this](const QString& text) {
    selection_.EditMacroState(text.toStdString());
    btSet_->setEnabled(selection_.SetEnabled());
  });
  connect(btFormula, &QPushButton::clicked, this, &TfmAddElem::EditMacroStateFormula);
  return row;
}

bool TfmAddElem::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edMacroState_) {
    if (event->type() == QEvent::FocusIn && UserEnters(static_cast<QFocusEvent&>(*event))) {
      selection_.EnterMacroState();
      btSet_->setEnabled(selection_.SetEnabled());
    }
    // Enter confirms the text; once it can be set, the next Enter is the
    // default button's.
    if (event->type() == QEvent::KeyPress && IsEnter(static_cast<QKeyEvent&>(*event)) && !selection_.SetEnabled()) {
      ConfirmMacroState();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmAddElem::ConfirmMacroState() {
  const std::string text = edMacroState_->text().toStdString();
  selection_.EditMacroState(text);
  const bool isFormula = macroStateSettable_(text);
  selection_.ConfirmMacroState(isFormula, isFormula ? performance::RenderedMacroState(document_, text) : text);
  btSet_->setEnabled(selection_.SetEnabled());
}

void TfmAddElem::EditMacroStateFormula() {
  model::TKelFormula formula(&document_, nullptr, 1.0, model::fkBoolean);
  formula.SetFormulaUnchecked(performance::kEveryMarking);
  formula.SetFormulaUnchecked(selection_.FormulaToEdit());
  if (EditFormula(this, document_, formula, /*booleanLocked=*/true)) {
    // The editor has shown its own complaint about a text it could not take.
    const bool isFormula = !performance::MacroStateFormulaError(document_, formula.Formula());
    selection_.TakeEditedFormula(formula.Formula(), isFormula);
  }
  ShowSelection();
}

void TfmAddElem::ShowSelection() {
  const std::optional<std::size_t> kind = selection_.KindIndex();
  cbKind_->setPlaceholderText(kind ? QString() : QString::fromStdString(selection_.Kind()));
  cbKind_->setCurrentIndex(kind ? static_cast<int>(*kind) : -1);

  ShowChoice(*cbObjects_, selection_.Objects(), selection_.Object());
  cbObjects_->setEnabled(selection_.ObjectsEnabled());
  if (edMacroState_->text().toStdString() != selection_.MacroStateText())
    edMacroState_->setText(QString::fromStdString(selection_.MacroStateText()));
  rows_->setCurrentWidget(selection_.Row() == ObjectRow::Objects ? objectsRow_ : macroStateRow_);
  btSet_->setEnabled(selection_.SetEnabled());
}

}  // namespace tessaly::gui
