/*
 * Runs the shared measure window that the derived windows build on. The derived window's
 * constructor builds its settings and session, then calls Attach, which builds the pages and
 * status area. Open reads the model through the session before the window is shown. The values
 * list mirrors the engine's items, and each row keeps the item's full name so that a row can be
 * matched to its item after the user sorts the list. StartClicked runs the session with the
 * controls locked, and a scope guard unlocks them when the run returns. A close asked for during
 * the run waits until the run is over.
 */
#include "analysis/MeasureWindow.h"

#include <QChartView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "analysis/PreviewChart.h"
#include "analysis/performance/MeasureSession.h"
#include "model/KelDesigner.h"
#include "model/Transitions.h"
#include "views/TChartForm.h"
#include "views/Tfm3dMath.h"

namespace tessaly::gui {

namespace {

constexpr int kOpeningWidth = 920, kOpeningHeight = 700;
// Where a row keeps the full name of its item: the rows are sorted by the
// user, the items are not.
constexpr int kFullNameRole = Qt::UserRole;

QString Text(const std::string& text) { return QString::fromStdString(text); }

// Rows compare their texts without regard to case.
class ValuesRow : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Compares the texts in the column the tree sorts by, or in column 0 while the row is not in a
  // tree; for example "abc" sorts before "Abd".
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

// Walks the kinds from 0 up to MacroStateCost and returns the first whose KindText equals the text
// exactly; a text no kind matches gives nullopt.
std::optional<performance::MeasureKind> KindNamed(const std::string& text) {
  for (int k = 0; k <= static_cast<int>(performance::MeasureKind::MacroStateCost); ++k) {
    const auto kind = static_cast<performance::MeasureKind>(k);
    if (performance::KindText(kind) == text) return kind;
  }
  return std::nullopt;
}

}  // namespace

MeasureWindow::MeasureWindow(model::TKelDesigner& document, const QString& caption, QWidget* parent)
    : QDialog(parent), document_(document) {
  setWindowTitle(caption);
  setAccessibleName(caption);
  resize(kOpeningWidth, kOpeningHeight);
  // The default asks with a save dialog that suggests default.txt. A cancel, or an accepted dialog
  // with no file, gives an empty string, which SaveAs treats as a cancel; callers may replace
  // askSavePath.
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

// Order matters here: progress_.ShowIn needs the status labels and gauge from BuildStatusArea, and
// the two Show calls need rebuildGroup_ and btStart_. ShowStartState calls the derived virtuals,
// so the derived window's settings must exist by now.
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
  // Before progress events are handled, the second status line is refreshed with the session's
  // iteration text.
  progress_.beforeEvents = [this] { status2_->setText(Text(session_->IterationsStatus())); };
  ShowRebuildSettings(false);
  ShowStartState();
}

std::vector<std::string> MeasureWindow::ArgumentChoices() const { return session_->Arguments().Choices(); }

// --- opening

bool MeasureWindow::Open() {
  // Three outcomes. A refused open keeps the window closed. An open cut short leaves it open with
  // empty argument lists, because FillArguments is skipped. A full open fills the lists.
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

// The rebuild settings are never enabled during a run, whatever the caller asks.
void MeasureWindow::ShowRebuildSettings(bool enabled) { rebuildGroup_->setEnabled(enabled && !running_); }

// Only these four settings are copied into the session's rebuild settings; the reset-initial box
// and the algorithm list are not read here.
void MeasureWindow::WriteRebuildSettings() {
  reachability::BuildSettings& rebuild = session_->Arguments().rebuild;
  rebuild.unboundedControl = unboundedControl_->isChecked();
  rebuild.priorityMode = priorityMode_->isChecked();
  rebuild.removeUnsteady = removeUnsteady_->isChecked();
  rebuild.markingsLimit = markingsLimit_->value();
}

void MeasureWindow::ShowStartState() {
  // While running, the caption is "Break". It goes back to "Start" before the run ends only after
  // Break was pressed and the derived window returns true from CaptionBackOnBreak.
  btStart_->setText(running_ && !(breakPressed_ && CaptionBackOnBreak()) ? "Break" : "Start");
  btStart_->setAccessibleName(btStart_->text());
  // The button stays enabled during a run so that Break can be clicked; when idle, the derived
  // window decides.
  btStart_->setEnabled(running_ || StartEnabled());
  btStart_->setToolTip(running_ ? QString() : StartHint());
}

// --- the values list

void MeasureWindow::ShowItems() {
  // The selection is saved by full name before clear() deletes the rows, so it can be found again
  // in the new rows.
  const std::string selected = SelectedItem() >= 0 ? session_->Engine().Items()[SelectedItem()].FullName() : "";
  lvValues_->clear();
  for (const performance::AnalyzeItem& item : session_->Engine().Items()) {
    if (!item.visible) continue;
    auto* row = new ValuesRow(lvValues_, {Text(std::string(performance::KindText(item.kind))), Text(item.object)});
    row->setData(0, kFullNameRole, Text(item.FullName()));
    // Only a visible item whose full name equals the old one is selected again; if there is none,
    // the list ends with no current row.
    if (item.FullName() == selected) lvValues_->setCurrentItem(row);
  }
  ShowStartState();
}

int MeasureWindow::SelectedItem() const {
  const QTreeWidgetItem* row = lvValues_->currentItem();
  if (row == nullptr || session_ == nullptr) return -1;
  // Looks up the engine index by the full name stored on the row, because the row's position is
  // not the item's index once the user sorts; the result of FindItem is passed on unchanged.
  return session_->Engine().FindItem(row->data(0, kFullNameRole).toString().toStdString());
}

// Offers every place of the graph, every transition name and every kind text from 0 to
// MacroStateCost.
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

// An unknown kind text adds nothing and leaves the list as it is. An AddItem error is reported in
// a message box, and the list is still redrawn.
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

// With no selected row nothing is deleted, so the call acts as a plain add.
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
  // A second click during a run only asks the session to break; the controls are given back by the
  // guard below when the run returns.
  if (running_) {
    breakPressed_ = true;
    session_->RequestBreak();
    ShowStartState();
    return;
  }
  // The settings are handed to the session before running_ is set, because ShowRebuildSettings and
  // ShowStartState read running_.
  WriteSettings();
  WriteRebuildSettings();
  running_ = true;
  breakPressed_ = false;
  settings_->setEnabled(false);
  for (QWidget* control : std::initializer_list<QWidget*>{btAdd_, btChange_, btDelete_, btClear_, btSaveAs_, bt3D_})
    control->setEnabled(false);
  rebuildGroup_->setEnabled(false);
  ShowStartState();
  // The guard runs when StartClicked returns, after the catch block, whether the run ended, broke
  // or threw. A reject made during the run only set closePending_, so the window is closed here
  // once the controls are restored.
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
  // The results page keeps its old text when no new listing is ready; the preview is redrawn
  // either way.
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
  // With no selected row, or no results yet, the chart keeps what it shows.
  if (item < 0 || !session_->ResultsReady()) return;
  Axes axes = ResultAxes();
  DrawPreview(*chart_, ResultsOfItem(session_->Engine(), static_cast<std::size_t>(item), axes.argument1,
                                     axes.values1, axes.argument2, axes.values2));
}

void MeasureWindow::ShowBig() {
  // A chart without series has nothing to enlarge.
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
  // A double click on the preview opens the big chart only when no run is going, and the event
  // goes no further.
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
  // During a run the close is put off: the break is asked for, and StartClicked's guard closes the
  // window when the run returns.
  closePending_ = true;
  breakPressed_ = true;
  session_->RequestBreak();
}

void MeasureWindow::closeEvent(QCloseEvent* event) {
  if (!running_) {
    QDialog::closeEvent(event);
    return;
  }
  // The close event is ignored during a run and handed to reject, which closes the window once the
  // run is over.
  event->ignore();
  reject();
}

}  // namespace tessaly::gui
