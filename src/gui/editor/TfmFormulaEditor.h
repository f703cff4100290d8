#pragma once

#include <QDialog>

#include "model/FormulaEditorSession.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tessaly::model {
class TKelDesigner;
class TKelFormula;
}  // namespace tessaly::model

namespace tessaly::gui {

// Opens the modal Formula Editor on `formula`; true when closed with OK.
// `booleanLocked`: "Result Is Boolean" checked and disabled (macro states).
bool EditFormula(QWidget* parent, model::TKelDesigner& document, model::TKelFormula& formula,
                 bool booleanLocked = false);

// The "Formula Editor" window: the text box with the keypad, the function and
// variable pickers and "=" around it. Its controls only hand what the user
// did to the session and show what the session then holds.
class TfmFormulaEditor : public QDialog {
  Q_OBJECT

 public:
  TfmFormulaEditor(model::TKelDesigner& document, model::TKelFormula& formula, bool booleanLocked,
                   QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildKeypad();
  QWidget* BuildPickers();
  // The text box's text and caret into the session, before every action.
  void TakeEdit();
  // The session's text, caret and result into the controls; the text box gets
  // the focus back.
  void ShowSession();
  void ChooseObject(int index);
  void Calculate();

  model::FormulaEditorSession session_;
  QLineEdit* edFormula_ = nullptr;
  QLineEdit* edResult_ = nullptr;
  QCheckBox* cbIsB_ = nullptr;
  QListWidget* lbFunction_ = nullptr;
  QComboBox* cbObjectList_ = nullptr;
  QListWidget* lbVariable_ = nullptr;
};

}  // namespace tessaly::gui
