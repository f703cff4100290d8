#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "model/PropertyInspectorSession.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

// The "Object Inspector": the object list, the name of the inspected object
// and the property rows of the selection, with one row editor that moves to
// the focused row. What rows exist and what a key or an edit does is the
// session's; this window shows it and hands it the user's input. Closing
// the window hides it.
class TfmPropertyInspector : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Object Inspector";

  explicit TfmPropertyInspector(model::TKelDesigner& document, QWidget* parent = nullptr);

  model::PropertyInspectorSession& Session() { return session_; }
  // Inspects another document (a net was opened).
  void ShowDocument(model::TKelDesigner& document);
  // Hidden when visible and active, activated when only visible, else shown.
  void Toggle();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildEditor();
  // Shows what the session holds: names, rows, the editor's row and text.
  void Sync();
  void RebuildItems();
  void PlaceEditor();
  void ButtonClicked();
  void ItemFocused(QTreeWidgetItem* item);
  void ItemToggled(QTreeWidgetItem* item, bool expanded);
  int RowOf(const QTreeWidgetItem* item) const;

  model::PropertyInspectorSession session_;
  QComboBox* objects_ = nullptr;
  QPushButton* name_ = nullptr;
  QTreeWidget* rows_ = nullptr;
  QWidget* editor_ = nullptr;
  QLineEdit* value_ = nullptr;
  QToolButton* button_ = nullptr;
  // The tree's items in the order of the session's rows.
  std::vector<QTreeWidgetItem*> items_;
  std::vector<std::string> shownNames_;
  bool syncing_ = false;
  bool snapping_ = false;
  // Since the user last picked a row: a click in its editor within the
  // double-click time counts as a double click there.
  QElapsedTimer rowPicked_;
};

}  // namespace tessaly::gui
