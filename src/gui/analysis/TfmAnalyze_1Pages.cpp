// The reachability graph window's controls and how they are laid out.

#include "analysis/TfmAnalyze_1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QVBoxLayout>
#include <string>
#include <utility>

#include "analysis/TextRowsModel.h"
#include "common/NamedButton.h"

namespace tessaly::gui {

namespace {

// The limit box starts at 50000 and accepts 1 to 999999, so a limit of zero or below cannot be
// entered.
constexpr int kDefaultMarkingsLimit = 50000, kMaximumMarkingsLimit = 999999;
// Width of the counter list's first column; the last column takes the rest.
constexpr int kCounterNameWidth = 120;

// The settings' captions begin with four blanks, as the form lays them out.
QCheckBox* MakeSetting(const char* caption, const char* name, bool checked, QWidget* parent) {
  auto* box = new QCheckBox(QString("    ") + caption, parent);
  box->setObjectName(name);
  // The accessible name is the caption trimmed, so neither the four leading blanks nor a trailing
  // blank such as the one in "Enable unbounded net control " is read out.
  box->setAccessibleName(QString(caption).trimmed());
  box->setChecked(checked);
  return box;
}

QLabel* MakeValueLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  // Values can be selected and copied but not edited.
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

// The three blocks are stacked from the top, and the stretch keeps any spare height below them.
QWidget* TfmAnalyze_1::BuildControlsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(BuildSettingsGroup());
  layout->addWidget(BuildGroupSettings());
  layout->addWidget(BuildCommandsGroup());
  layout->addStretch(1);
  return page;
}

// Fills spinEdit_, the five check boxes and the method buttons; these fields stay null until this
// runs.
QGroupBox* TfmAnalyze_1::BuildSettingsGroup() {
  auto* group = new QGroupBox("Analysis settings");
  group->setObjectName("gbSettings");
  auto* layout = new QVBoxLayout(group);
  auto* limitRow = new QHBoxLayout;
  spinEdit_ = new QSpinBox(group);
  spinEdit_->setObjectName("SpinEdit");
  spinEdit_->setRange(1, kMaximumMarkingsLimit);
  spinEdit_->setValue(kDefaultMarkingsLimit);
  spinEdit_->setAccessibleName("Markings' limit");
  auto* limitLabel = new QLabel("    Markings' limit", group);
  limitLabel->setBuddy(spinEdit_);
  limitRow->addWidget(spinEdit_);
  // The label, not the box, takes the spare width of the row.
  limitRow->addWidget(limitLabel, 1);
  layout->addLayout(limitRow);
  // At start only the first two settings are checked.
  resetInitial_ = MakeSetting("Reset initial marking on completion", "CheckBox1", true, group);
  unboundedControl_ = MakeSetting("Enable unbounded net control ", "cbWTest", true, group);
  priorityMode_ = MakeSetting("Enable Priority Mode", "CheckBox2", false, group);
  removeUnsteady_ = MakeSetting("Remove unsteady  markings", "CheckBox3", false, group);
  balanceCalculation_ = MakeSetting("Balance calculation", "CheckBox4", false, group);
  // The boxes are laid out in the order of this list.
  for (QCheckBox* box : {resetInitial_, unboundedControl_, priorityMode_, removeUnsteady_, balanceCalculation_}) {
    layout->addWidget(box);
  }
  rgMethod_ = new QGroupBox("Construction algorithm", group);
  rgMethod_->setObjectName("rgMethod");
  rgMethod_->setAccessibleName("Construction algorithm");
  auto* methods = new QHBoxLayout(rgMethod_);
  classical_ = new QRadioButton("Classical", rgMethod_);
  classical_->setObjectName("rbClassical");
  classical_->setAccessibleName("Classical");
  // Both radio buttons share rgMethod_ as parent, so checking one unchecks the other; Classical is
  // the starting choice.
  classical_->setChecked(true);
  tensorial_ = new QRadioButton("Tenzorial", rgMethod_);
  tensorial_->setObjectName("rbTenzorial");
  tensorial_->setAccessibleName("Tenzorial");
  methods->addWidget(classical_);
  methods->addWidget(tensorial_);
  methods->addStretch(1);
  layout->addWidget(rgMethod_);
  return group;
}

// The group label and combo box start disabled, whatever the check box's state.
QWidget* TfmAnalyze_1::BuildGroupSettings() {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  // The row has no margins of its own; the page's layout spaces it like the groups.
  layout->setContentsMargins(0, 0, 0, 0);
  groupSettings_ = new QCheckBox("Group settings", row);
  groupSettings_->setObjectName("cbGroupSettings");
  groupSettings_->setAccessibleName("Group settings");
  selectGroupLabel_ = new QLabel("Select group", row);
  selectGroupLabel_->setObjectName("lbSelectGroup");
  selectGroup_ = new QComboBox(row);
  selectGroup_->setObjectName("cbSelectGroup");
  selectGroup_->setAccessibleName("Select group");
  selectGroup_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  selectGroupLabel_->setBuddy(selectGroup_);
  selectGroupLabel_->setEnabled(false);
  selectGroup_->setEnabled(false);
  layout->addWidget(groupSettings_);
  layout->addSpacing(12);
  layout->addWidget(selectGroupLabel_);
  layout->addWidget(selectGroup_, 1);
  return row;
}

// Grid: row 0 holds the two command buttons, row 1 the gauge across both columns, row 2 the status
// line with Stop.
QGroupBox* TfmAnalyze_1::BuildCommandsGroup() {
  auto* group = new QGroupBox("Controls");
  group->setObjectName("gbControls");
  auto* layout = new QGridLayout(group);
  btBuild_ = NamedButton("Build graph", "btBuildGraph", group);
  btAnalyse_ = NamedButton("Behavioural analysis", "btBehavioural", group);
  gauge_ = new QProgressBar(group);
  gauge_->setObjectName("pbGauge");
  gauge_->setAccessibleName("Progress");
  // The gauge takes values from 0 to 100 and starts empty.
  gauge_->setRange(0, 100);
  gauge_->setValue(0);
  auto* now = new QLabel("Now :", group);
  QFont underlined = now->font();
  underlined.setUnderline(true);
  now->setFont(underlined);
  status_ = new QLabel("idle", group);
  status_->setObjectName("lbStatus");
  // The status label is named after the "Now :" caption, because that caption is a separate label
  // and not its buddy.
  status_->setAccessibleName("Now :");
  btStop_ = NamedButton("Stop", "btStop", group);
  layout->addWidget(btBuild_, 0, 0);
  layout->addWidget(btAnalyse_, 0, 1);
  layout->addWidget(gauge_, 1, 0, 1, 2);
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(now);
  statusRow->addWidget(status_, 1);
  statusRow->addWidget(btStop_);
  layout->addLayout(statusRow, 2, 0, 1, 2);
  // Build, analysis and Stop are wired here; Close and Save Graph are created in BuildButtonRow,
  // which does not connect them.
  connect(btBuild_, &QPushButton::clicked, this, &TfmAnalyze_1::BuildGraph);
  connect(btAnalyse_, &QPushButton::clicked, this, &TfmAnalyze_1::AnalyseBehaviour);
  connect(btStop_, &QPushButton::clicked, this, &TfmAnalyze_1::StopClicked);
  return group;
}

// A list view over rows made on demand: every row is as high as the first,
// so the view never measures the others.
QTreeView* TfmAnalyze_1::MakeListView(const char* name, const char* caption, TextRowsModel* model) {
  // The view is created without a parent; the caller's layout takes it. The caller also sets any
  // column width.
  auto* view = new QTreeView;
  view->setObjectName(name);
  view->setAccessibleName(caption);
  view->setModel(model);
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setItemsExpandable(false);
  view->setAllColumnsShowFocus(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->header()->setStretchLastSection(true);
  view->header()->setSectionsMovable(false);
  return view;
}

QWidget* TfmAnalyze_1::BuildGraphPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  // graphModel_ is read here, so it must exist before this page is built, or the list has no
  // model.
  lvGraf_ = MakeListView("lvGraf", "Reachability Graph", graphModel_);
  // The marking column starts 80 pixels wide.
  lvGraf_->header()->resizeSection(0, kMarkingColumnWidth);
  layout->addWidget(lvGraf_, 1);
  duration_ = new QLabel(page);
  duration_->setObjectName("Label15");
  duration_->setAccessibleName("Build time");
  cbTrans_ = new QComboBox(page);
  cbTrans_->setObjectName("cbTrans");
  cbTrans_->setAccessibleName("Arc");
  cbTrans_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  cbTrans_->setMinimumContentsLength(8);
  btPrevious_ = NamedButton("<<<", "btPrevious", page);
  btPrevious_->setAccessibleName("Previous marking");
  btPrevious_->setToolTip("Previous marking");
  btPrevious_->setEnabled(false);  // the way back along an arc is not offered
  btNext_ = NamedButton(">>>", "btNext", page);
  btNext_->setAccessibleName("Fire and go to the next marking");
  btNext_->setToolTip("Fire and go to the next marking");
  auto* row = new QHBoxLayout;
  row->addWidget(duration_, 1);
  row->addWidget(cbTrans_);
  row->addWidget(btPrevious_);
  row->addWidget(btNext_);
  layout->addLayout(row);
  // The selection model exists only after setModel, so this connection must follow MakeListView.
  // Both this list and the balance list report their current row to RowChosen.
  connect(lvGraf_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { RowChosen(current.row()); });
  connect(btNext_, &QPushButton::clicked, this, &TfmAnalyze_1::FollowArc);
  return page;
}

QWidget* TfmAnalyze_1::BuildBalancePage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  lvBalance_ = MakeListView("lvBalance", "Balance", balanceModel_);
  // Stretching of the last column, set by MakeListView, is turned off here so each balance column
  // keeps its own width.
  lvBalance_->header()->setStretchLastSection(false);
  layout->addWidget(lvBalance_);
  connect(lvBalance_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { RowChosen(current.row()); });
  return page;
}

QWidget* TfmAnalyze_1::BuildStatsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* statistic = new QGroupBox(" Net-model Statistic ", page);
  statistic->setObjectName("gbStatistic");
  auto* values = new QFormLayout(statistic);
  // Each caption is paired with the field its value label is stored in.
  const std::pair<const char*, QLabel**> rows[] = {
      {"Total positions", &positions_},          {"Total transitions", &transitions_},
      {"Total links", &links_},                  {"Total markers", &markers_},
      {"Total markings found", &markingsFound_}, {"Steady markings found", &steadyMarkings_}};
  int number = 0;
  for (const auto& [caption, label] : rows) {
    *label = MakeValueLabel(("lbValue" + std::to_string(++number)).c_str(), statistic);
    (*label)->setAccessibleName(caption);
    values->addRow(caption, *label);
  }
  layout->addWidget(statistic);
  warning_ = new QLabel("Warning:", page);
  warning_->setObjectName("lbWarning");
  limitReached_ = new QLabel("Markings limit reached!", page);
  limitReached_->setObjectName("lbLimitReached");
  // Both warning labels are red, bold and hidden until something shows them.
  for (QLabel* label : {warning_, limitReached_}) {
    label->setStyleSheet("color: red; font-weight: bold");
    label->hide();
  }
  auto* warnings = new QHBoxLayout;
  warnings->addWidget(warning_);
  warnings->addWidget(limitReached_, 1);
  layout->addLayout(warnings);

  auto* behaviour = new QGroupBox(" Behavioural properties : ", page);
  behaviour->setObjectName("gbProperties");
  properties_ = new QPlainTextEdit(behaviour);
  properties_->setObjectName("mmProperties");
  properties_->setAccessibleName("Behavioural properties");
  properties_->setReadOnly(true);
  (new QVBoxLayout(behaviour))->addWidget(properties_);
  // The properties and counter groups both have stretch 1, so they share the spare height equally.
  layout->addWidget(behaviour, 1);

  auto* counter = new QGroupBox(" Transition counter ", page);
  counter->setObjectName("gbCounter");
  // countersModel_ must exist before this page is built.
  auto* counters = MakeListView("lvCounter", "Transition counter", countersModel_);
  counters->header()->resizeSection(0, kCounterNameWidth);
  (new QVBoxLayout(counter))->addWidget(counters);
  layout->addWidget(counter, 1);
  return page;
}

// The stretch pushes Save Graph and Close to the right edge. Both buttons are owned by the window.
QLayout* TfmAnalyze_1::BuildButtonRow() {
  btClose_ = NamedButton("Close", "btClose", this);
  btSaveGraph_ = NamedButton("Save Graph", "btSaveGraph", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btSaveGraph_);
  buttons->addWidget(btClose_);
  return buttons;
}

}  // namespace tessaly::gui
