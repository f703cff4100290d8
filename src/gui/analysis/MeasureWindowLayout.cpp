/*
 * Builds the measure window's widgets and lays them out: a Values page with the values list and
 * its buttons, the graph preview, the derived window's settings and the RG builder settings; a
 * Results page with the listing and Save As; and a status area with two lines, a gauge and Start.
 * Each Build method stores its widgets in MeasureWindow's fields and connects them to its slots,
 * so Attach must call them before any of those fields are used. It also converts a sweep
 * argument's fields to and from the session's SweepRange.
 */
#include "analysis/MeasureWindow.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "analysis/performance/MeasureSession.h"
#include "common/NamedButton.h"

// The widgets of a measure window and how they are laid out.

namespace tessaly::gui {

namespace {

// The allowed range of the markings-limit spin box.
constexpr int kMinimumLimit = 1, kMaximumLimit = 999999;
// The gauge shows 5 while idle; 10 is kept on it as its "step" property.
constexpr int kIdleGauge = 5, kGaugeStep = 10;
// Tab stops in the results listing fall every 8 space widths.
constexpr int kTabStopCharacters = 8;
constexpr int kDescriptionColumnWidth = 220;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A line edit with its text, object name and accessible name; it has no parent until a layout
// takes it.
QLineEdit* Field(const std::string& text, const char* name, const QString& caption) {
  auto* field = new QLineEdit(Text(text));
  field->setObjectName(name);
  field->setAccessibleName(caption);
  return field;
}

}  // namespace

// The session gets the raw texts and knows whether the step field was enabled.
void ArgumentControls::WriteTo(performance::SweepRange& range) const {
  range.initial.text = initial->text().toStdString();
  range.final.text = final->text().toStdString();
  range.step.text = step->text().toStdString();
  range.step.enabled = step->isEnabled();
}

// Writes back what the session left in each field. If more than one field is flagged as focused,
// the last in the order initial, final, step keeps the focus.
void ArgumentControls::ReadFrom(const performance::SweepRange& range) {
  const std::pair<QLineEdit*, const performance::SweepField*> fields[] = {
      {initial, &range.initial}, {final, &range.final}, {step, &range.step}};
  for (const auto& [edit, field] : fields) {
    edit->setText(Text(field->text));
    if (field->focused) edit->setFocus();
  }
  // The step field is enabled only when the range allows it and the whole group is enabled.
  step->setEnabled(range.step.enabled && group->isEnabled());
}

// --- building

QWidget* MeasureWindow::BuildValuesPage(QWidget* settings) {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  left->addWidget(BuildValuesGroup(), 2);
  left->addWidget(BuildPreviewGroup(), 3);
  auto* right = new QVBoxLayout;
  right->addWidget(settings);
  right->addWidget(BuildRebuildGroup());
  right->addStretch(1);
  layout->addLayout(left, 1);
  layout->addLayout(right);
  return page;
}

QGroupBox* MeasureWindow::BuildValuesGroup() {
  auto* group = new QGroupBox("Values");
  group->setObjectName("gbValues");
  lvValues_ = new QTreeWidget;
  lvValues_->setObjectName("lvValues");
  lvValues_->setAccessibleName("Values");
  lvValues_->setHeaderLabels({"Value description", "Object"});
  lvValues_->setRootIsDecorated(false);
  lvValues_->setSortingEnabled(true);
  // A sort column of -1 leaves the rows in the order they were added until the user clicks a
  // header; ValuesRow then compares them without regard to case.
  lvValues_->sortByColumn(-1, Qt::AscendingOrder);
  lvValues_->header()->setSortIndicatorShown(true);
  lvValues_->setColumnWidth(0, kDescriptionColumnWidth);
  btAdd_ = NamedButton("Add", "btAdd");
  btChange_ = NamedButton("Change", "btChange");
  btDelete_ = NamedButton("Delete", "btDelete");
  btClear_ = NamedButton("Clear", "btClear");
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {btAdd_, btChange_, btDelete_, btClear_}) buttons->addWidget(button);
  buttons->addStretch(1);
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(lvValues_, 1);
  layout->addLayout(buttons);
  connect(btAdd_, &QPushButton::clicked, this, &MeasureWindow::AddClicked);
  connect(btChange_, &QPushButton::clicked, this, &MeasureWindow::ChangeClicked);
  connect(btDelete_, &QPushButton::clicked, this, &MeasureWindow::DeleteClicked);
  connect(btClear_, &QPushButton::clicked, this, &MeasureWindow::ClearClicked);
  // Changing the current row redraws the preview for the newly selected item.
  connect(lvValues_, &QTreeWidget::currentItemChanged, this, &MeasureWindow::ShowPreview);
  return group;
}

QGroupBox* MeasureWindow::BuildRebuildGroup() {
  rebuildGroup_ = new QGroupBox("RG builder settings");
  rebuildGroup_->setObjectName("gbRebuild");
  // The accessible name is the trimmed caption, so a trailing space in a caption does not reach
  // it.
  auto check = [](const QString& caption, const char* name, bool on) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setAccessibleName(caption.trimmed());
    box->setChecked(on);
    return box;
  };
  // The boxes and the limit start from the session's default rebuild settings.
  const reachability::BuildSettings defaults = performance::DefaultRebuildSettings();
  // Always checked and never enabled.
  resetInitial_ = check("Reset initial marking on completion", "cbResetInitial", true);
  resetInitial_->setEnabled(false);
  unboundedControl_ = check("Enable unbounded net control ", "cbUnboundedControl", defaults.unboundedControl);
  priorityMode_ = check("Enable Priority Mode", "cbPriorityMode", defaults.priorityMode);
  removeUnsteady_ = check("Remove unsteady  markings", "cbRemoveUnsteady", defaults.removeUnsteady);
  markingsLimit_ = new QSpinBox;
  markingsLimit_->setObjectName("seMarkingsLimit");
  markingsLimit_->setAccessibleName("Markings' limit");
  markingsLimit_->setRange(kMinimumLimit, kMaximumLimit);
  markingsLimit_->setValue(defaults.markingsLimit);
  algorithm_ = new QComboBox;
  algorithm_->setObjectName("cbAlgorithm");
  algorithm_->setAccessibleName("Construction algorithm");
  // The algorithm list has no connection, and its choice is not written to the session.
  algorithm_->addItems({"Classical", "Kronecker"});
  auto* layout = new QFormLayout(rebuildGroup_);
  for (QCheckBox* box : {resetInitial_, unboundedControl_, priorityMode_, removeUnsteady_}) layout->addRow(box);
  layout->addRow("Markings' limit", markingsLimit_);
  layout->addRow("Construction algorithm", algorithm_);
  return rebuildGroup_;
}

QGroupBox* MeasureWindow::BuildPreviewGroup() {
  auto* group = new QGroupBox("Graph preview");
  group->setObjectName("gbPreview");
  chart_ = new QChart;
  chart_->legend()->setVisible(false);
  // Tight margins leave the small preview as much room as possible for the plot.
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chartView_ = new QChartView(chart_);
  chartView_->setObjectName("chPreview");
  chartView_->setAccessibleName("Graph preview");
  chartView_->setRenderHint(QPainter::Antialiasing);
  // Double clicks on the chart's viewport reach MeasureWindow::eventFilter, which opens the big
  // chart.
  chartView_->viewport()->installEventFilter(this);
  bt3D_ = NamedButton("3-D", "bt3D");
  auto* layout = new QVBoxLayout(group);
  layout->addWidget(chartView_, 1);
  layout->addWidget(bt3D_, 0, Qt::AlignRight);
  connect(bt3D_, &QPushButton::clicked, this, &MeasureWindow::ShowThreeD);
  return group;
}

QWidget* MeasureWindow::BuildResultsPage() {
  auto* page = new QWidget;
  memo_ = new QPlainTextEdit;
  memo_->setObjectName("mmResults");
  memo_->setAccessibleName("Results");
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Asks for Courier New and falls back to the system's fixed font when the font found is not
  // fixed-pitch, so the listing's columns line up.
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  memo_->setFont(font);
  // A tab is 8 times the width of a space in the chosen font.
  memo_->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(' ') * kTabStopCharacters);
  // The results stay disabled until ShowListing fills them.
  memo_->setEnabled(false);
  btSaveAs_ = NamedButton("Save As", "btSaveAs");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(memo_, 1);
  layout->addWidget(btSaveAs_, 0, Qt::AlignRight);
  connect(btSaveAs_, &QPushButton::clicked, this, &MeasureWindow::SaveAs);
  return page;
}

QVBoxLayout* MeasureWindow::BuildStatusArea() {
  // Both lines start with the session's idle texts; progress_ and the beforeEvents callback update
  // them during a run.
  status1_ = new QLabel(performance::kIdleStatus);
  status1_->setObjectName("lbStatus");
  status2_ = new QLabel(performance::kNoIterationsStatus);
  status2_->setObjectName("lbIterations");
  gauge_ = new QProgressBar;
  gauge_->setObjectName("pbProgress");
  gauge_->setAccessibleName("Progress");
  gauge_->setValue(kIdleGauge);
  gauge_->setProperty("step", kGaugeStep);
  btStart_ = NamedButton("Start", "btStart");
  connect(btStart_, &QPushButton::clicked, this, &MeasureWindow::StartClicked);
  auto* row = new QHBoxLayout;
  row->addWidget(gauge_, 1);
  row->addWidget(btStart_);
  auto* area = new QVBoxLayout;
  area->addWidget(status1_);
  area->addWidget(status2_);
  area->addLayout(row);
  return area;
}

// Object names are built from name: "Arg" gives gbArg, cbArg, edArgInitial, edArgFinal and
// edArgStep. The fields start with the range's texts; the list starts empty and is filled by the
// derived window's FillArguments.
ArgumentControls MeasureWindow::MakeArgumentGroup(const QString& title, const char* name,
                                                  const QString& stepCaption, const performance::SweepRange& range) {
  ArgumentControls controls;
  controls.group = new QGroupBox(title);
  controls.group->setObjectName(QString("gb") + name);
  controls.choice = new QComboBox;
  controls.choice->setObjectName(QString("cb") + name);
  controls.choice->setAccessibleName(title);
  const std::string prefix = std::string("ed") + name;
  controls.initial = Field(range.initial.text, (prefix + "Initial").c_str(), "Initial");
  controls.final = Field(range.final.text, (prefix + "Final").c_str(), "Final");
  controls.step = Field(range.step.text, (prefix + "Step").c_str(), stepCaption);
  auto* layout = new QFormLayout(controls.group);
  layout->addRow(controls.choice);
  layout->addRow("Initial", controls.initial);
  layout->addRow("Final", controls.final);
  layout->addRow(stepCaption, controls.step);
  return controls;
}

}  // namespace tessaly::gui
