#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "analysis/performance/MeasureSelection.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

// Whether a typed macro state may be set; the user is shown why not.
using MacroStateCheck = std::function<bool(const std::string&)>;

// Opens the modal "Create/Modify Element" dialog. `current` empty: Add;
// otherwise Change of the row holding that choice. The answer, or nothing
// when the user discards.
std::optional<performance::MeasureChoice> ChooseMeasure(QWidget* parent, model::TKelDesigner& document,
                                                        const performance::MeasureLists& lists,
                                                        const std::optional<performance::MeasureChoice>& current,
                                                        const MacroStateCheck& macroStateSettable);

// The measure selection dialog: a kind box, then either the object box or
// the macro-state field with its formula editor, then "Set" and "Discard".
// Its controls hand what the user did to the selection and show what the
// selection then holds.
class TfmAddElem : public QDialog {
  Q_OBJECT

 public:
  TfmAddElem(model::TKelDesigner& document, const performance::MeasureLists& lists,
             const std::optional<performance::MeasureChoice>& current, MacroStateCheck macroStateSettable,
             QWidget* parent = nullptr);

  performance::MeasureChoice Answer() const { return selection_.Answer(); }
  // The help page for F1, following the kind shown.
  int HelpContext() const { return selection_.HelpContext(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* BuildObjectsRow();
  QWidget* BuildMacroStateRow();
  void ShowSelection();
  void ConfirmMacroState();
  void EditMacroStateFormula();

  model::TKelDesigner& document_;
  performance::MeasureSelection selection_;
  MacroStateCheck macroStateSettable_;
  QComboBox* cbKind_ = nullptr;
  QStackedWidget* rows_ = nullptr;
  QWidget* objectsRow_ = nullptr;
  QWidget* macroStateRow_ = nullptr;
  QComboBox* cbObjects_ = nullptr;
  QLineEdit* edMacroState_ = nullptr;
  QPushButton* btSet_ = nullptr;
};

}  // namespace tessaly::gui
