#include "analysis/MeasureWindow.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "analysis/PreviewChart.h"
#include "analysis/performance/MeasureSession.h"
#include "common/NamedButton.h"
#include "model/KelDesigner.h"
#include "model/Transitions.h"
#include "views/TChartForm.h"
#include "views/Tfm3dMath.h"

namespace tessaly::gui {

namespace {

constexpr int kOpeningWidth = 920, kOpeningHeight = 700;
constexpr int kMinimumLimit = 1, kMaximumLimit = 999999;
constexpr int kIdleGauge = 5, kGaugeStep = 10;
constexpr int kTabStopCharacters = 8;
// Where a row keeps the full name of its item: the rows are sorted by the
// user, the items are not.
constexpr int kFullNameRole = Qt::UserRole;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Rows compare their texts without regard to case.
class ValuesRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

std::optional<performance::MeasureKind> KindNamed(const std::string& text) {
  for (int k = 0; k <= static_cast<int>(performance::MeasureKind::MacroStateCost); ++k) {
    const auto kind = static_cast<performance::MeasureKind>(k);
    if (performance::KindText(kind) == text) return kind;
  }
  return std::nullopt;
}

QLineEdit* Field(const std::string& text, const char* name, const QString& caption) {
  auto* field = new QLineEdit(Text(text));
  field->setObjectName(name);
  field->setAccessibleName(caption);
  return field;
}

}  // namespace

void ArgumentControls::WriteTo(performance::SweepRange& range) const {
  range.initial.text = initial->text().toStdString();
  range.final.text = final->text().toStdString();
  range.step.text = step->text().toStdString();
  range.step.enabled = step->isEnabled();
}

void ArgumentControls::ReadFrom(const performance::SweepRange& range) {
  const std::pair<QLineEdit*, const performance::SweepField*> fields[] = {
      {initial, &range.initial}, {final, &range.final}, {step, &range.step}};
  for (const auto& [edit, field] : fields) {
    edit->setText(Text(field->text));
    if (field->focused) edit->setFocus();
  }
  step->setEnabled(range.step.enabled && group->isEnabled());
}

MeasureWindow::MeasureWindow(model::TKelDesigner& document, const QString& caption, QWidget* parent)
    : QDialog(parent), document_(document) {
  setWindowTitle(caption);
  setAccessibleName(caption);
  resize(kOpeningWidth, kOpeningHeight);
  askSavePath = [this] {
    QFileDialog dialog(this, "Save As");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile("default.txt");
    dialog.setNameFilter("Text files (*.txt)");
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };
}

MeasureWindow::~MeasureWindow() = default;

void MeasureWindow::Attach(performance::MeasureSession& session, QWidget* settings) {
  session_ = &session;
  settings_ = settings;
  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->setAccessibleName("Pages");
  pages_->addTab(BuildValuesPage(settings), "Values");
  pages_->addTab(BuildResultsPage(), "Results");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(BuildStatusArea());
  progress_.ShowIn(status1_, gauge_);
  progress_.beforeEvents = [this] { status2_->setText(Text(session_->IterationsStatus())); };
  ShowRebuildSettings(false);
  ShowStartState();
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
  lvValues_->sortByColumn(-1, Qt::AscendingOrder);
  lvValues_->header()->setSortIndicatorShown(true);
  lvValues_->setColumnWidth(0, 220);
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
  connect(lvValues_, &QTreeWidget::currentItemChanged, this, &MeasureWindow::ShowPreview);
  return group;
}

QGroupBox* MeasureWindow::BuildRebuildGroup() {
  rebuildGroup_ = new QGroupBox("RG builder settings");
  rebuildGroup_->setObjectName("gbRebuild");
  auto check = [](const QString& caption, const char* name, bool on) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(name);
    box->setAccessibleName(caption.trimmed());
    box->setChecked(on);
    return box;
  };
  const reachability::BuildSettings defaults = performance::DefaultRebuildSettings();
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
  chart_->setMargins(QMargins(2, 2, 2, 2));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chartView_ = new QChartView(chart_);
  chartView_->setObjectName("chPreview");
  chartView_->setAccessibleName("Graph preview");
  chartView_->setRenderHint(QPainter::Antialiasing);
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
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  if (!QFontInfo(font).fixedPitch()) font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  memo_->setFont(font);
  memo_->setTabStopDistance(QFontMetricsF(font).horizontalAdvance(' ') * kTabStopCharacters);
  memo_->setEnabled(false);
  btSaveAs_ = NamedButton("Save As", "btSaveAs");
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(memo_, 1);
  layout->addWidget(btSaveAs_, 0, Qt::AlignRight);
  connect(btSaveAs_, &QPushButton::clicked, this, &MeasureWindow::SaveAs);
  return page;
}

QVBoxLayout* MeasureWindow::BuildStatusArea() {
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

std::vector<std::string> MeasureWindow::ArgumentChoices() const { return session_->Arguments().Choices(); }

// --- opening

bool MeasureWindow::Open() {
  if (!session_->Open()) {
    if (session_->Refused()) return false;
    ShowStartState();
    return true;  // cut by the markings limit: the window opens, empty
  }
  FillArguments();
  ShowRebuildSettings(false);
  ShowStartState();
  return true;
}

void MeasureWindow::ShowRebuildSettings(bool enabled) { rebuildGroup_->setEnabled(enabled && !running_); }

void MeasureWindow::WriteRebuildSettings() {
  reachability::BuildSettings& rebuild = session_->Arguments().rebuild;
  rebuild.unboundedControl = unboundedControl_->isChecked();
  rebuild.priorityMode = priorityMode_->isChecked();
  rebuild.removeUnsteady = removeUnsteady_->isChecked();
  rebuild.markingsLimit = markingsLimit_->value();
}

void MeasureWindow::ShowStartState() {
  btStart_->setText(running_ && !(breakPressed_ && CaptionBackOnBreak()) ? "Break" : "Start");
  btStart_->setAccessibleName(btStart_->text());
  btStart_->setEnabled(running_ || StartEnabled());
  btStart_->setToolTip(running_ ? QString() : StartHint());
}

// --- the values list

void MeasureWindow::ShowItems() {
  const std::string selected = SelectedItem() >= 0 ? session_->Engine().Items()[SelectedItem()].FullName() : "";
  lvValues_->clear();
  for (const performance::AnalyzeItem& item : session_->Engine().Items()) {
    if (!item.visible) continue;
    auto* row = new ValuesRow(lvValues_, {Text(std::string(performance::KindText(item.kind))), Text(item.object)});
    row->setData(0, kFullNameRole, Text(item.FullName()));
    if (item.FullName() == selected) lvValues_->setCurrentItem(row);
  }
  ShowStartState();
}

int MeasureWindow::SelectedItem() const {
  const QTreeWidgetItem* row = lvValues_->currentItem();
  if (row == nullptr || session_ == nullptr) return -1;
  return session_->Engine().FindItem(row->data(0, kFullNameRole).toString().toStdString());
}

performance::MeasureLists MeasureWindow::Lists() {
  performance::MeasureLists lists;
  lists.places = session_->Engine().Graph().places;
  for (const model::TclsTrans* t : session_->Engine().Transitions()) lists.transitions.push_back(t->Name());
  for (int k = 0; k <= static_cast<int>(performance::MeasureKind::MacroStateCost); ++k)
    lists.kinds.emplace_back(performance::KindText(static_cast<performance::MeasureKind>(k)));
  return lists;
}

std::optional<performance::MeasureChoice> MeasureWindow::SelectedChoice() const {
  const int item = SelectedItem();
  if (item < 0) return std::nullopt;
  const performance::AnalyzeItem& analyzed = session_->Engine().Items()[static_cast<std::size_t>(item)];
  return performance::MeasureChoice{std::string(performance::KindText(analyzed.kind)), analyzed.object};
}

void MeasureWindow::AddChosen(const performance::MeasureChoice& choice) {
  const std::optional<performance::MeasureKind> kind = KindNamed(choice.kind);
  if (!kind) return;
  try {
    session_->AddItem(*kind, choice.object);
  } catch (const std::exception& error) {
    QMessageBox::critical(this, "Error", Text(error.what()));
  }
  ShowItems();
}

void MeasureWindow::ReplaceSelected(const performance::MeasureChoice& choice) {
  const int item = SelectedItem();
  if (item >= 0) session_->DeleteItem(static_cast<std::size_t>(item));
  AddChosen(choice);
}

void MeasureWindow::AddClicked() {
  if (session_ == nullptr || !session_->Engine().Loaded()) return;
  // opens the measure selection dialog
}

void MeasureWindow::ChangeClicked() {
  if (SelectedItem() < 0) return;
  // opens the measure selection dialog
}

void MeasureWindow::DeleteClicked() {
  const int item = SelectedItem();
  if (item < 0) return;
  session_->DeleteItem(static_cast<std::size_t>(item));
  ShowItems();
}

void MeasureWindow::ClearClicked() {
  session_->ClearItems();
  ShowItems();
}

// --- the run

void MeasureWindow::StartClicked() {
  if (running_) {
    breakPressed_ = true;
    session_->RequestBreak();
    ShowStartState();
    return;
  }
  WriteSettings();
  WriteRebuildSettings();
  running_ = true;
  breakPressed_ = false;
  settings_->setEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{btAdd_, btChange_, btDelete_, btClear_, btSaveAs_, bt3D_})
    control->setEnabled(false);
  rebuildGroup_->setEnabled(false);
  ShowStartState();
  const auto idle = qScopeGuard([this] {
    running_ = false;
    progress_.Flush();
    settings_->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*>{btAdd_, btChange_, btDelete_, btClear_, btSaveAs_, bt3D_})
      control->setEnabled(true);
    ReadSettings();
    status2_->setText(Text(session_->IterationsStatus()));
    ShowStartState();
    if (closePending_) {
      closePending_ = false;
      QDialog::reject();
    }
  });
  try {
    if (StartRun()) ShowListing();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, "Error", Text(error.what()));
  }
}

void MeasureWindow::ShowListing() {
  if (session_->ResultsReady() && !session_->Listing().empty()) {
    QStringList lines;
    for (const std::string& line : session_->Listing()) lines << Text(line);
    memo_->setPlainText(lines.join('\n'));
    memo_->setEnabled(true);
  }
  ShowPreview();
}

void MeasureWindow::SaveAs() {
  if (session_->Listing().empty()) return;
  const QString path = askSavePath();
  if (path.isEmpty()) return;
  try {
    session_->SaveListing(path.toStdString());
  } catch (const std::exception& error) {
    QMessageBox::critical(this, "Error", Text(error.what()));
  }
}

// --- preview, big chart and 3-D

void MeasureWindow::ShowPreview() {
  const int item = SelectedItem();
  if (item < 0 || !session_->ResultsReady()) return;
  Axes axes = ResultAxes();
  DrawPreview(*chart_, ResultsOfItem(session_->Engine(), static_cast<std::size_t>(item), axes.argument1,
                                     axes.values1, axes.argument2, axes.values2));
}

void MeasureWindow::ShowBig() {
  if (chart_->series().isEmpty()) return;
  ShowBigChart(this, *chart_);
}

void MeasureWindow::ShowThreeD() {
  const int item = SelectedItem();
  if (item < 0 || !session_->ResultsReady()) return;
  Axes axes = ResultAxes();
  ShowSurface(this, SurfaceOf(ResultsOfItem(session_->Engine(), static_cast<std::size_t>(item), axes.argument1,
                                            axes.values1, axes.argument2, axes.values2)));
}

bool MeasureWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == chartView_->viewport() && event->type() == QEvent::MouseButtonDblClick && !running_) {
    ShowBig();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// --- closing

void MeasureWindow::reject() {
  if (!running_) {
    QDialog::reject();
    return;
  }
  closePending_ = true;
  breakPressed_ = true;
  session_->RequestBreak();
}

void MeasureWindow::closeEvent(QCloseEvent* event) {
  if (!running_) {
    QDialog::closeEvent(event);
    return;
  }
  event->ignore();
  reject();
}

}  // namespace tessaly::gui
