#pragma once

#include <QDialog>

#include "model/ObjectPropertiesSession.h"

class QComboBox;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

// The "Edit object properties" window: a class of the document's objects,
// one of its number or text properties, and that property's value on every
// object of the class, editable in place. The session does the work; this
// class maps the controls onto it.
//
// It is modal and made afresh for every opening, so it never outlives the
// document it was given.
class TfmEditObjectsProperties : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Edit object properties";

  explicit TfmEditObjectsProperties(model::TKelDesigner& document, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillClasses();
  void ClassChosen(int index);
  void PropertyChosen(int index);
  void FillGrid();
  // Texts of the entries and rows after an edit; the rows stay the same
  // objects, so the items are kept and only their texts change.
  void ShowValues();
  void ValueTyped(QTableWidgetItem* item);

  model::ObjectPropertiesSession session_;
  QComboBox* classes_ = nullptr;
  QComboBox* properties_ = nullptr;
  QTableWidget* grid_ = nullptr;
  // Set while the window itself writes into the grid, whose change signal
  // would otherwise take those texts for typed values.
  bool filling_ = false;
};

}  // namespace tessaly::gui
