/*
 * Binds the dialog's two lists and its grid to the session. Showing the window reloads the class
 * names, choosing a class refills the property list, and choosing a property refills the grid.
 * Typing in the value column writes back through the session and then rewrites every displayed
 * text. Each refill either blocks the lists' signals or sets the filling flag, so the window's own
 * writes never come back as choices or edits.
 */
#include "app/TfmEditObjectsProperties.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly::gui {

namespace {

constexpr int kObjectColumn = 0;
constexpr int kValueColumn = 1;
constexpr int kObjectColumnWidth = 64;
constexpr int kValueColumnWidth = 90;
// The grid is tall enough for this many rows before it scrolls.
constexpr int kVisibleRows = 10;

QLabel* CaptionOver(QWidget* control, const char* name, const char* caption) {
  auto* label = new QLabel(caption);
  label->setObjectName(name);
  label->setBuddy(control);
  control->setAccessibleName(caption);
  return label;
}

}  // namespace

TfmEditObjectsProperties::TfmEditObjectsProperties(model::TKelDesigner& document, QWidget* parent)
    : QDialog(parent), session_(document) {
  setObjectName("fmEditObjectsProperties");
  setWindowTitle(kCaption);

  classes_ = new QComboBox;
  classes_->setObjectName("cbClass");
  properties_ = new QComboBox;
  properties_->setObjectName("cbProperty");
  // Entries are long ("Textp1.Group"): the list grows to show them.
  for (QComboBox* list : {classes_, properties_}) list->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  grid_ = new QTableWidget(0, 2);
  grid_->setObjectName("sgValues");
  grid_->setAccessibleName("Object values");
  grid_->setHorizontalHeaderLabels({"Object", "Value"});
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setColumnWidth(kObjectColumn, kObjectColumnWidth);
  grid_->setColumnWidth(kValueColumn, kValueColumnWidth);
  grid_->horizontalHeader()->setStretchLastSection(true);
  // The minimum height is the header, plus kVisibleRows rows of default height, plus the frame at
  // top and bottom, so ten rows show before the grid scrolls.
  grid_->setMinimumHeight(grid_->horizontalHeader()->sizeHint().height() +
                          kVisibleRows * grid_->verticalHeader()->defaultSectionSize() +
                          2 * grid_->frameWidth());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CaptionOver(classes_, "lbClass", "Select object class"));
  layout->addWidget(classes_);
  layout->addWidget(CaptionOver(properties_, "lbProperty", "Select property name"));
  layout->addWidget(properties_);
  layout->addWidget(grid_, 1);

  connect(classes_, &QComboBox::currentIndexChanged, this, &TfmEditObjectsProperties::ClassChosen);
  connect(properties_, &QComboBox::currentIndexChanged, this, &TfmEditObjectsProperties::PropertyChosen);
  connect(grid_, &QTableWidget::itemChanged, this, &TfmEditObjectsProperties::ValueTyped);
}

void TfmEditObjectsProperties::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The lists are filled at every showing rather than in the constructor, so they reflect the
  // document at the moment the window appears.
  FillClasses();
  classes_->setFocus();
}

void TfmEditObjectsProperties::FillClasses() {
  session_.Show();
  const QSignalBlocker quiet(classes_);
  classes_->clear();
  for (const std::string& name : session_.ClassNames()) classes_->addItem(QString::fromStdString(name));
  // With signals blocked, the clear and the -1 selection never reach ClassChosen, so the property
  // list is cleared here by hand.
  classes_->setCurrentIndex(-1);
  properties_->clear();
  FillGrid();
}

void TfmEditObjectsProperties::ClassChosen(int index) {
  session_.ChooseClass(index);
  {
    const QSignalBlocker quiet(properties_);
    properties_->clear();
    for (const std::string& entry : session_.PropertyEntries())
      properties_->addItem(QString::fromStdString(entry));
    // Index -1 leaves no property chosen. The blocker keeps this and the clear from calling
    // PropertyChosen.
    properties_->setCurrentIndex(-1);
  }
  FillGrid();
}

void TfmEditObjectsProperties::PropertyChosen(int index) {
  session_.ChooseProperty(index);
  FillGrid();
}

void TfmEditObjectsProperties::FillGrid() {
  // setItem and setText emit itemChanged. The flag makes ValueTyped ignore those signals, and the
  // rollback restores the flag's previous value on return.
  const QScopedValueRollback<bool> filling(filling_, true);
  const auto& rows = session_.Rows();
  grid_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < grid_->rowCount(); ++r) {
    const model::ObjectPropertyRow& row = rows[static_cast<std::size_t>(r)];
    auto* object = new QTableWidgetItem(QString::fromStdString(row.objectName));
    // Object names are never editable. A value cell is locked only when its row says read-only.
    object->setFlags(object->flags() & ~Qt::ItemIsEditable);
    auto* value = new QTableWidgetItem(QString::fromStdString(row.value));
    if (row.readOnly) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
    grid_->setItem(r, kObjectColumn, object);
    grid_->setItem(r, kValueColumn, value);
  }
  grid_->resizeColumnToContents(kObjectColumn);
  // The object column fits its content but never narrower than 64 pixels: content of 40 keeps 64,
  // and content of 120 gives 120.
  grid_->setColumnWidth(kObjectColumn, std::max(kObjectColumnWidth, grid_->columnWidth(kObjectColumn)));
}

void TfmEditObjectsProperties::ShowValues() {
  const QScopedValueRollback<bool> filling(filling_, true);
  const auto& entries = session_.PropertyEntries();
  for (int i = 0; i < properties_->count(); ++i) {
    // Counts come from the controls as FillGrid and ClassChosen built them; only the texts of the
    // existing items change.
    properties_->setItemText(i, QString::fromStdString(entries[static_cast<std::size_t>(i)]));
  }
  const auto& rows = session_.Rows();
  for (int r = 0; r < grid_->rowCount(); ++r) {
    grid_->item(r, kObjectColumn)
        ->setText(QString::fromStdString(rows[static_cast<std::size_t>(r)].objectName));
    grid_->item(r, kValueColumn)->setText(QString::fromStdString(rows[static_cast<std::size_t>(r)].value));
  }
}

void TfmEditObjectsProperties::ValueTyped(QTableWidgetItem* item) {
  if (filling_ || item->column() != kValueColumn) return;
  // ShowValues then rewrites every entry and row from the session, so the edited cell shows the
  // session's text rather than the typed one.
  session_.SetValue(item->row(), item->text().toStdString());
  ShowValues();
}

}  // namespace tessaly::gui
