/*
 * The "Reachability Graph" dialog: four pages (controls, graph, balance, stats) over a
 * reachability session that does the work. Settings widgets forward each change to the session;
 * Build and Analyse go through Run, which marks the dialog busy, leaves only Stop pressable, shows
 * any exception, restores the controls the session reports and finishes a close pressed meanwhile.
 * The graph and balance lists are TextRowsModels that read rows from the session and are emptied
 * before the session closes. Busy also covers showing an arc step, whose frames dispatch events.
 */
#include "analysis/TfmAnalyze_1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <iterator>

#include "analysis/TextRowsModel.h"
#include "app/TfmHelp.h"
#include "model/KelDesigner.h"

namespace tessaly::gui {

namespace {

using reachability::ReachabilityControls;

// The smallest size the dialog may shrink to, and the size it opens at.
constexpr int kMinimumWidth = 240, kMinimumHeight = 425;
constexpr int kOpeningWidth = 640, kOpeningHeight = 520;
// One frame of the firing shown along an arc; eleven frames per arc.
constexpr int kFrameMilliseconds = 15;

// The window's own context, and each page's in page order.
constexpr int kWindowHelpContext = 620;
// Indexed by page: page 1 gives 640; any other index falls back to 620.
constexpr int kPageHelpContexts[] = {630, 640, 650, 660};

// Room around a fitted column's text: the cell's margins and a gap.
constexpr int kColumnPadding = 16;

// While work runs only Stop can be pressed.
constexpr ReachabilityControls kBusyControls{false, false, false, true, false, false};
// While a step along an arc is shown nothing can be pressed.
constexpr ReachabilityControls kAnimatingControls{false, false, false, false, false, false};

// Converts the session's std::string texts for the widgets.
QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TfmAnalyze_1::TfmAnalyze_1(model::TKelDesigner& document, const std::string& designerCaption, TfmHelp* help,
                           QWidget* parent)
    : QDialog(parent),
      document_(document),
      help_(help),
      session_(document, progress_) {
  setObjectName("fmAnalyze_1");
  setWindowTitle("Reachability Graph");
  setAccessibleName("Reachability Graph");
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  resize(kOpeningWidth, kOpeningHeight);
  // The designer's caption is handed to the session before anything is built.
  session_.SetCaption(designerCaption);

  // The models read rows from the session only while they show rows, so they are emptied before
  // the session closes.
  graphModel_ = new TextRowsModel([this](int row) { return session_.GraphRow(row); }, this);
  graphModel_->SetHeaders({"Marking", "Positions", "Arcs"});
  // Column 0 holds the marking names, right-aligned.
  graphModel_->SetRightAligned(0);
  balanceModel_ = new TextRowsModel([this](int row) { return session_.BalanceRow(row); }, this);
  balanceModel_->SetHeaders({"#", "Open transitions"});
  countersModel_ = new TextRowsModel(
      [this](int row) {
        // The counters model is shown with exactly TransitionCounters().size() rows, so the index
        // stays in range.
        const auto& [name, count] = session_.TransitionCounters()[static_cast<std::size_t>(row)];
        return std::vector<std::string>{name, std::to_string(count)};
      },
      this);
  countersModel_->SetHeaders({"Transition", "Counter"});

  pages_ = new QTabWidget(this);
  pages_->setObjectName("PageControl1");
  pages_->setAccessibleName("Pages");
  pages_->addTab(BuildControlsPage(), "Controls");
  pages_->addTab(BuildGraphPage(), "Reachability Graph");
  pages_->addTab(BuildBalancePage(), "Balance");
  pages_->addTab(BuildStatsPage(), "Stats");
  // The balance page stays hidden until balance calculation is switched on or a build shows it.
  pages_->setTabVisible(kBalancePage, false);
  // progress_ takes whatever status_ and gauge_ hold here; QtProgress skips either one that is
  // null.
  progress_.ShowIn(status_, gauge_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_, 1);
  layout->addLayout(BuildButtonRow());

  connect(btClose_, &QPushButton::clicked, this, &TfmAnalyze_1::CloseClicked);
  connect(btSaveGraph_, &QPushButton::clicked, this, &TfmAnalyze_1::SaveGraph);
  // Connected after the pages are built, since it wires their widgets.
  ConnectSettings();
  auto* helpKey = new QShortcut(QKeySequence::HelpContents, this);
  connect(helpKey, &QShortcut::activated, this, [this] {
    // F1 opens the help for the page shown; without a help window it does nothing.
    if (help_ != nullptr) help_->ShowContext(HelpContext());
  });

  // A replaceable path asker; an empty result means the user cancelled.
  askSavePath = [this] {
    QFileDialog dialog(this, "Save Graph");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("rag");
    dialog.setNameFilters({"Text Files (*.txt)", "all files (*.*)"});
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };
  // The statistics and controls start from the session's initial state.
  ShowStatistics();
  ShowControls(session_.Controls());
}

// The lists are emptied first: the graph they read goes with the session.
TfmAnalyze_1::~TfmAnalyze_1() {
  // Close is skipped if FinishClose or reject already closed the session.
  graphModel_->Show(0);
  balanceModel_->Show(0);
  if (!closed_) session_.Close();
}

// Maps the current page to its help context, with the window's own context for an index outside
// the table.
int TfmAnalyze_1::HelpContext() const {
  const int page = pages_->currentIndex();
  return page >= 0 && page < static_cast<int>(std::size(kPageHelpContexts)) ? kPageHelpContexts[page]
                                                                           : kWindowHelpContext;
}

void TfmAnalyze_1::ConnectSettings() {
  // Every change of the spin box reaches the session; the starting value is pushed at the end, as
  // it fires no signal.
  connect(spinEdit_, &QSpinBox::valueChanged, this, [this](int limit) { session_.SetMarkingsLimit(limit); });
  connect(resetInitial_, &QCheckBox::toggled, this, [this](bool on) { session_.SetResetInitialMarking(on); });
  connect(unboundedControl_, &QCheckBox::toggled, this, [this](bool on) { session_.SetUnboundedControl(on); });
  connect(priorityMode_, &QCheckBox::toggled, this, [this](bool on) { session_.SetPriorityMode(on); });
  connect(removeUnsteady_, &QCheckBox::toggled, this, [this](bool on) {
    session_.SetRemoveUnsteady(on);
    // Checking removal of unsteady markings also checks priority mode, whose own handler then
    // tells the session.
    if (on) priorityMode_->setChecked(true);
  });
  connect(balanceCalculation_, &QCheckBox::toggled, this, [this](bool on) {
    session_.SetBalanceCalculation(on);
    // The balance tab follows the checkbox at once, before any build.
    pages_->setTabVisible(kBalancePage, on);
  });
  connect(tensorial_, &QRadioButton::toggled, this, [this](bool on) {
    // Unchecking the tensorial button means the classical algorithm.
    session_.SetAlgorithm(on ? reachability::ConstructionAlgorithm::Tensorial
                             : reachability::ConstructionAlgorithm::Classical);
  });
  connect(groupSettings_, &QCheckBox::toggled, this, &TfmAnalyze_1::GroupSettingsToggled);
  connect(selectGroup_, &QComboBox::textActivated, this,
          [this](const QString& tag) { session_.SelectGroup(tag.toStdString()); });
  session_.SetMarkingsLimit(spinEdit_->value());
}

// Each showing returns to the controls page and refills the group tags from the session, so tags
// added meanwhile appear.
void TfmAnalyze_1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pages_->setCurrentIndex(kControlsPage);
  selectGroup_->clear();
  for (const std::string& tag : session_.GroupTags()) selectGroup_->addItem(Text(tag));
  btBuild_->setFocus();
}

void TfmAnalyze_1::GroupSettingsToggled(bool on) {
  selectGroupLabel_->setEnabled(on);
  selectGroup_->setEnabled(on);
  // Turning group settings off also clears the document's selection and redraws it.
  if (on) return;
  document_.ClearSelection();
  document_.Refresh();
}

// --- running the session's commands

void TfmAnalyze_1::Run(const std::function<void()>& command) {
  // Busy makes FollowArc, closing and the arc box wait; a stop left from an earlier run is cleared
  // so it cannot end this one at once.
  busy_ = true;
  progress_.ClearStop();
  ShowControls(kBusyControls);
  try {
    command();
  } catch (const std::exception& error) {
    // A failing command is reported and the dialog carries on with whatever state the session
    // keeps.
    QMessageBox::critical(this, "Error", Text(error.what()));
  }
  busy_ = false;
  ShowControls(session_.Controls());
  // A close pressed while the command ran is carried out only now.
  if (closePending_) FinishClose();
}

void TfmAnalyze_1::ShowControls(const ReachabilityControls& controls) {
  for (QWidget* setting : std::initializer_list<QWidget*>{spinEdit_, resetInitial_, unboundedControl_, priorityMode_,
                                                          removeUnsteady_, balanceCalculation_, rgMethod_,
                                                          groupSettings_}) {
    setting->setEnabled(controls.settings);
  }
  // The group box is choosable only when settings are and group settings are checked.
  const bool groupChoice = controls.settings && groupSettings_->isChecked();
  selectGroupLabel_->setEnabled(groupChoice);
  selectGroup_->setEnabled(groupChoice);
  btBuild_->setEnabled(controls.build);
  btAnalyse_->setEnabled(controls.analyse);
  btStop_->setEnabled(controls.stop);
  btClose_->setEnabled(controls.close);
  btSaveGraph_->setEnabled(controls.saveGraph);
  // The arc box and ">>>" are not in the control set; they follow busy_, and the box also needs
  // arcs to offer.
  cbTrans_->setEnabled(!busy_ && session_.ArcChoicesEnabled() && cbTrans_->count() > 0);
  btNext_->setEnabled(!busy_);
}

void TfmAnalyze_1::BuildGraph() {
  pages_->setCurrentIndex(kControlsPage);
  // The lists are emptied before the build because the graph they read is replaced.
  graphModel_->Show(0);
  balanceModel_->Show(0);
  cbTrans_->clear();
  Run([this] { session_.Build(); });
  ShowBuildSettings();
  ShowGraph();
  ShowStatistics();
  // The graph page is brought up only when a graph was built; otherwise the controls page stays.
  if (session_.GraphBuilt()) pages_->setCurrentIndex(kGraphPage);
}

// A tensorial build runs without priority mode and unsteady removal and
// unchecks both; the boxes show what the build used.
void TfmAnalyze_1::ShowBuildSettings() {
  // Blocked so that showing the build's settings does not write them back to the session or let
  // the unsteady handler re-check priority mode.
  const QSignalBlocker quietPriority(priorityMode_), quietUnsteady(removeUnsteady_);
  priorityMode_->setChecked(session_.Settings().priorityMode);
  removeUnsteady_->setChecked(session_.Settings().removeUnsteady);
}

void TfmAnalyze_1::AnalyseBehaviour() {
  properties_->clear();
  Run([this] { session_.Analyse(); });
  ShowProperties();
  // The stats page shows the properties just listed.
  pages_->setCurrentIndex(kStatsPage);
}

void TfmAnalyze_1::StopClicked() {
  // The flag is read through StopRequested while the work runs; the session is told as well.
  progress_.RequestStop();
  session_.Stop();
}

// --- the views

// The lists of a completed graph: the positions caption, one balance column
// per continuous place, the rows counted, not made, and M0 selected.
void TfmAnalyze_1::ShowGraph() {
  duration_->setText(Text(session_.DurationText()));
  const int rows = session_.RowCount();
  // Without rows the generic "Positions" caption stands.
  QStringList graphHeaders{"Marking", rows > 0 ? Text(session_.GraphColumnCaption()) : "Positions", "Arcs"};
  graphModel_->SetHeaders(graphHeaders);
  lvGraf_->header()->resizeSection(0, kMarkingColumnWidth);
  QStringList balanceHeaders{"#", "Open transitions"};
  for (const std::string& column : session_.BalanceColumns()) balanceHeaders << Text(column);
  balanceModel_->SetHeaders(balanceHeaders);
  lvBalance_->header()->resizeSection(0, kBalanceNumberWidth);
  lvBalance_->header()->resizeSection(1, kBalanceOpenWidth);
  // Each column from 2 on is a continuous place's balance column.
  for (int column = 2; column < balanceHeaders.size(); ++column) {
    lvBalance_->header()->resizeSection(column, kBalancePlaceWidth);
  }
  graphModel_->Show(rows);
  if (rows > 0) FitPositionsColumn();
  // The balance list shows the graph's row count when the page is shown, else none.
  balanceModel_->Show(session_.BalancePageShown() ? rows : 0);
  pages_->setTabVisible(kBalancePage, session_.BalancePageShown());
  // Row 0 is M0; selecting it also fills the arc choices for it.
  if (rows > 0) SelectGraphRow(0);
  ShowArcChoices();
}

// The positions column as wide as its caption and the values of the first
// and last markings (their texts are as long as any in most graphs), without
// measuring every row. A caption longer than a third of the list is cut short
// rather than push the arcs out of sight.
void TfmAnalyze_1::FitPositionsColumn() {
  // A caption 300 pixels wide in a 600-pixel viewport is capped at 200, then widened to the first
  // or last marking's text if longer.
  const int caption = lvGraf_->header()->fontMetrics().horizontalAdvance(Text(session_.GraphColumnCaption()));
  int width = std::min(caption, lvGraf_->viewport()->width() / 3);
  const QFontMetrics metrics(lvGraf_->font());
  // With a single row, row 0 is measured twice.
  for (int row : {0, session_.RowCount() - 1}) {
    width = std::max(width, metrics.horizontalAdvance(Text(session_.GraphRow(row)[1])));
  }
  lvGraf_->header()->resizeSection(1, width + kColumnPadding);
}

void TfmAnalyze_1::ShowStatistics() {
  const reachability::NetStatistics& statistics = session_.Statistics();
  positions_->setNum(statistics.positions);
  transitions_->setNum(statistics.transitions);
  links_->setNum(statistics.links);
  markers_->setText(QString::number(statistics.markers));
  markingsFound_->setNum(statistics.markingsFound);
  steadyMarkings_->setText(Text(statistics.steadyMarkingsFound));
  // The warning and limit label appear together, as the session says.
  warning_->setVisible(session_.LimitLabelsShown());
  limitReached_->setVisible(session_.LimitLabelsShown());
}

void TfmAnalyze_1::ShowProperties() {
  QStringList lines;
  for (const std::string& line : session_.PropertyLines()) lines << Text(line);
  properties_->setPlainText(lines.join('\n'));
  countersModel_->Show(static_cast<int>(session_.TransitionCounters().size()));
}

// A row chosen in either list: the marking goes into the net (the session
// has already put it there when the window itself selected the row).
void TfmAnalyze_1::RowChosen(int row) {
  // A row outside the graph is ignored.
  if (row < 0 || row >= session_.RowCount()) return;
  // Selecting a row already selected would put its marking into the net again.
  if (row != session_.SelectedRow()) session_.SelectRow(row);
  ShowArcChoices();
}

void TfmAnalyze_1::ShowArcChoices() {
  cbTrans_->clear();
  for (const std::string& label : session_.ArcChoices()) cbTrans_->addItem(Text(label));
  if (cbTrans_->count() > 0) cbTrans_->setCurrentIndex(0);
  // Empty, busy or refused by the session, the box stays disabled.
  cbTrans_->setEnabled(!busy_ && session_.ArcChoicesEnabled() && cbTrans_->count() > 0);
}

void TfmAnalyze_1::SelectGraphRow(int row) {
  const QModelIndex index = graphModel_->index(row, 0);
  // The whole row is selected and replaces any earlier selection.
  lvGraf_->selectionModel()->setCurrentIndex(index,
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvGraf_->scrollTo(index);
}

// ">>>": the chosen arc's transition fires on the canvas, then its target is
// the selected marking, its row in view and focused.
void TfmAnalyze_1::FollowArc() {
  // Ignored while busy or with no arc chosen.
  if (busy_ || cbTrans_->currentIndex() < 0) return;
  // The frames dispatch events: nothing may change the graph or the chosen
  // marking while the step is shown.
  busy_ = true;
  ShowControls(kAnimatingControls);
  // The lists are not part of the control set, so they are disabled here by hand.
  lvGraf_->setEnabled(false);
  lvBalance_->setEnabled(false);
  // The session calls WaitFrame between the frames it shows.
  session_.FollowArc(cbTrans_->currentIndex(), [this] { WaitFrame(); });
  lvGraf_->setEnabled(true);
  lvBalance_->setEnabled(true);
  busy_ = false;
  // The session has moved to the arc's target; the list follows it.
  SelectGraphRow(session_.SelectedRow());
  ShowArcChoices();
  ShowControls(session_.Controls());
  lvGraf_->setFocus();
  // A close pressed during the step takes effect only once the step is over.
  if (closePending_) FinishClose();
}

void TfmAnalyze_1::WaitFrame() {
  // A local loop quits after one frame's time and dispatches events meanwhile, which is why busy_
  // guards the rest of the dialog.
  QEventLoop loop;
  QTimer::singleShot(kFrameMilliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void TfmAnalyze_1::SaveGraph() {
  // Nothing to save without a graph or a way to ask for a path.
  if (session_.Graph() == nullptr || !askSavePath) return;
  const QString path = askSavePath();
  if (path.isEmpty()) return;
  session_.SaveGraph(path.toStdString());
}

// --- closing

void TfmAnalyze_1::CloseClicked() {
  // While work runs the close waits for Run or FollowArc to finish it.
  if (busy_) {
    closePending_ = true;
    return;
  }
  FinishClose();
}

void TfmAnalyze_1::FinishClose() {
  closePending_ = false;
  // The lists are emptied before the session closes; closed_ keeps the destructor from closing it
  // again.
  graphModel_->Show(0);
  balanceModel_->Show(0);
  if (!closed_) session_.Close();
  closed_ = true;
  done(QDialog::Accepted);
}

void TfmAnalyze_1::reject() {
  // Escape and the window's close button also wait while busy, then end with reject instead of
  // accept.
  if (busy_) {
    closePending_ = true;
    return;
  }
  graphModel_->Show(0);
  balanceModel_->Show(0);
  if (!closed_) session_.Close();
  closed_ = true;
  QDialog::reject();
}

}  // namespace tessaly::gui
