#include "editor/TfmFormulaEditor.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {

QString FromStd(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A dialog's push buttons answer Enter by default; here Enter belongs to the
// text box, where it evaluates.
QPushButton* MakeButton(const QString& caption, const QString& accessibleName, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setAutoDefault(false);
  button->setAccessibleName(accessibleName);
  return button;
}

// A caption above the control it names, which also takes its accessible name.
QLabel* MakeCaption(const QString& caption, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setBuddy(buddy);
  buddy->setAccessibleName(caption);
  return label;
}

}  // namespace

bool EditFormula(QWidget* parent, model::TKelDesigner& document, model::TKelFormula& formula,
                 bool booleanLocked) {
  TfmFormulaEditor editor(document, formula, booleanLocked, parent);
  return editor.exec() == QDialog::Accepted;
}

TfmFormulaEditor::TfmFormulaEditor(model::TKelDesigner& document, model::TKelFormula& formula,
                                   bool booleanLocked, QWidget* parent)
    : QDialog(parent), session_(document, formula) {
  setObjectName("fmFormulaEditor");
  setWindowTitle("Formula Editor");
  if (booleanLocked) session_.LockBoolean();
  session_.Open();

  edFormula_ = new QLineEdit(this);
  edFormula_->setObjectName("edFormula");
  edFormula_->setAccessibleName("Formula");
  edFormula_->setMinimumWidth(320);
  auto* btCalc = MakeButton("=", "=", this);
  btCalc->setObjectName("btCalc");
  btCalc->setFixedWidth(btCalc->sizeHint().height() + 8);
  edResult_ = new QLineEdit(this);
  edResult_->setObjectName("edResult");
  edResult_->setAccessibleName("Result");
  edResult_->setReadOnly(true);
  edResult_->setMinimumWidth(140);
  cbIsB_ = new QCheckBox("Result Is Boolean", this);
  cbIsB_->setObjectName("cbIsB");
  cbIsB_->setAccessibleName("Result Is Boolean");
  cbIsB_->setChecked(session_.IsBoolean());
  cbIsB_->setEnabled(session_.IsBooleanEnabled());

  auto* formulaRow = new QHBoxLayout;
  formulaRow->addWidget(edFormula_, 1);
  formulaRow->addWidget(btCalc);
  formulaRow->addWidget(edResult_);
  auto* booleanRow = new QHBoxLayout;
  booleanRow->addStretch(1);
  booleanRow->addWidget(cbIsB_);

  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildKeypad());
  middle->addWidget(BuildPickers(), 1);

  auto* btRefValue = MakeButton("Ref_Value", "Ref_Value", this);
  btRefValue->setObjectName("btRefValue");
  auto* btOK = MakeButton("OK", "OK", this);
  btOK->setObjectName("btOK");
  auto* btCancel = MakeButton("Cancel", "Cancel", this);
  btCancel->setObjectName("btCancel");
  auto* bottomRow = new QHBoxLayout;
  bottomRow->addWidget(btRefValue);
  bottomRow->addStretch(1);
  bottomRow->addWidget(btOK);
  bottomRow->addWidget(btCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(formulaRow);
  layout->addLayout(booleanRow);
  layout->addLayout(middle, 1);
  layout->addLayout(bottomRow);

  connect(btCalc, &QPushButton::clicked, this, &TfmFormulaEditor::Calculate);
  connect(edFormula_, &QLineEdit::returnPressed, this, &TfmFormulaEditor::Calculate);
  connect(cbIsB_, &QCheckBox::toggled, this, [this](bool on) {
    TakeEdit();
    session_.SetIsBoolean(on);
    ShowSession();
  });
  connect(btRefValue, &QPushButton::clicked, this, [this] {
    TakeEdit();
    session_.AppendRefValue();
    ShowSession();
  });
  connect(btOK, &QPushButton::clicked, this, [this] {
    TakeEdit();
    session_.Ok();
    accept();
  });
  connect(btCancel, &QPushButton::clicked, this, [this] {
    session_.Cancel();
    reject();
  });

  ShowSession();
}

QWidget* TfmFormulaEditor::BuildKeypad() {
  auto* keypad = new QWidget(this);
  auto* grid = new QGridLayout(keypad);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(2);
  int index = 0;
  for (const model::FormulaKey& key : model::FormulaEditorSession::Keys()) {
    const QString caption = FromStd(key.caption);
    const QString hint = FromStd(key.hint);
    // "&" marks a mnemonic on a button; doubled, it shows as itself.
    auto* button = MakeButton(QString(caption).replace("&", "&&"), hint.isEmpty() ? caption : hint, keypad);
    button->setToolTip(hint);
    // Keys as narrow as their captions allow, so that the pickers get the room.
    const int minimumKeyWidth = 36;
    button->setFixedWidth(std::max(minimumKeyWidth, button->fontMetrics().horizontalAdvance(caption) + 16));
    button->setMinimumHeight(28);
    grid->addWidget(button, index / model::FormulaEditorSession::kKeysPerRow,
                    index % model::FormulaEditorSession::kKeysPerRow);
    // The session's caption, not the button's text with its doubled "&".
    const std::string inserted(key.caption);
    connect(button, &QPushButton::clicked, this, [this, inserted] {
      TakeEdit();
      session_.InsertKey(inserted);
      ShowSession();
    });
    ++index;
  }
  grid->setRowStretch(grid->rowCount(), 1);
  return keypad;
}

QWidget* TfmFormulaEditor::BuildPickers() {
  auto* pickers = new QWidget(this);
  auto* grid = new QGridLayout(pickers);
  grid->setContentsMargins(0, 0, 0, 0);

  lbFunction_ = new QListWidget(pickers);
  lbFunction_->setObjectName("lbFunction");
  for (std::string_view name : model::FormulaEditorSession::Functions()) lbFunction_->addItem(FromStd(name));
  // Tall enough for every function at once: the list is short and fixed.
  lbFunction_->setMinimumHeight(lbFunction_->sizeHintForRow(0) * lbFunction_->count() +
                                2 * lbFunction_->frameWidth());
  cbObjectList_ = new QComboBox(pickers);
  cbObjectList_->setObjectName("cbObjectList");
  for (const std::string& name : session_.ObjectNames()) cbObjectList_->addItem(QString::fromStdString(name));
  // No object is chosen until the user chooses one.
  cbObjectList_->setCurrentIndex(-1);
  lbVariable_ = new QListWidget(pickers);
  lbVariable_->setObjectName("lbVariable");

  grid->addWidget(MakeCaption("Available functions", lbFunction_, pickers), 0, 0);
  grid->addWidget(lbFunction_, 1, 0, 3, 1);
  grid->addWidget(MakeCaption("Object", cbObjectList_, pickers), 0, 1);
  grid->addWidget(cbObjectList_, 1, 1);
  grid->addWidget(MakeCaption("Available variables", lbVariable_, pickers), 2, 1);
  grid->addWidget(lbVariable_, 3, 1);
  grid->setRowStretch(3, 1);

  connect(cbObjectList_, &QComboBox::currentIndexChanged, this, &TfmFormulaEditor::ChooseObject);
  connect(lbFunction_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    TakeEdit();
    session_.InsertFunction(lbFunction_->row(item));
    ShowSession();
  });
  connect(lbVariable_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    TakeEdit();
    session_.InsertVariable(lbVariable_->row(item));
    ShowSession();
  });
  return pickers;
}

void TfmFormulaEditor::TakeEdit() {
  // The session counts bytes of UTF-8, the text box UTF-16 units.
  const QString text = edFormula_->text();
  const std::size_t caret = static_cast<std::size_t>(text.left(edFormula_->cursorPosition()).toUtf8().size());
  session_.Edit(text.toStdString(), caret);
}

// The window system focuses the text box when the dialog comes up, and a
// line edit focused that way selects its whole text, so the first key typed
// would replace the formula. The caret goes back to where the session keeps
// it (the end of the text) once the dialog is up.
void TfmFormulaEditor::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  QTimer::singleShot(0, this, [this] {
    edFormula_->deselect();
    ShowSession();
  });
}

void TfmFormulaEditor::ShowSession() {
  const std::string& text = session_.Text();
  const QString shown = QString::fromStdString(text);
  // Replaced by typing over the whole text, not setText, so that Undo in the
  // text box takes an insertion back.
  if (edFormula_->text() != shown) {
    edFormula_->selectAll();
    edFormula_->insert(shown);
  }
  edFormula_->setCursorPosition(
      static_cast<int>(FromStd(std::string_view(text).substr(0, session_.Caret())).size()));
  edResult_->setText(QString::fromStdString(session_.ResultText()));
  edFormula_->setFocus();
}

void TfmFormulaEditor::ChooseObject(int index) {
  session_.ChooseObject(index);
  lbVariable_->clear();
  for (const std::string& name : session_.VariableNames()) lbVariable_->addItem(QString::fromStdString(name));
}

void TfmFormulaEditor::Calculate() {
  TakeEdit();
  session_.Calculate();
  ShowSession();
}

}  // namespace tessaly::gui
