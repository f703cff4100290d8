/*
 * Shows an invariants session's matrices one tab at a time, computes them either in full or one
 * step at a time, and saves them to a file. BuildControls creates the widgets once. Calculate and
 * StepByStep run through Work, which locks the commands, shows the gauge, reports an
 * InvariantsError, and carries out a close that was asked for while the work ran. ShowTab reads
 * the session's current tab and shows either the grid of its matrix or the not-found panel.
 * ShowMemo fills the property lines after a calculation completes. RunStructuralAnalysis builds
 * the window, reporting an InvariantsError from the session, and runs it modally.
 */
#include "analysis/TfmInvar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "analysis/TfmInvarGridModel.h"
#include "analysis/invariants/IncidenceMatrix.h"
#include "app/QtHost.h"
#include "app/HelpKey.h"
#include "common/NamedButton.h"
#include "host/ProgramFolder.h"
#include "host/Progress.h"

namespace tessaly::gui {

namespace {

using invariants::InvariantsSession;

// Starting size; the width grows past 640 when the tabs need more.
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;
// Room for the three property lines without a scroll bar.
constexpr int kMemoLines = 3;
// The widest a column grows to fit a label or an entry, and how many rows
// are measured for it: a matrix can have thousands.
constexpr int kWidestColumn = 160;
// When a column is fitted to its contents, only this many rows are measured.
constexpr int kRowsMeasured = 200;
// The narrowest column is the width of this text plus the padding.
constexpr const char* kNarrowestEntry = "-0000";
constexpr int kCellPadding = 12;

}  // namespace

// The session is built from the document before any widget exists. If it throws, the window is
// never shown.
TfmInvar::TfmInvar(const model::TKelDesigner& document, QWidget* parent) : QDialog(parent), session_(document) {
  setObjectName("fmInvar");
  setWindowTitle(invariants::kInvariantsCaption);
  setMinimumWidth(invariants::kInvariantsMinimumWidth);
  BuildControls();
  calculate_->setFocus();
  // Wide enough to show every tab without scrolling the tab bar.
  const QMargins margins = layout()->contentsMargins();
  // With a tab bar hint of 700 and margins of 9 on each side, the width is max(640, 718) = 718.
  resize(std::max(kInitialWidth, tabs_->sizeHint().width() + margins.left() + margins.right()), kInitialHeight);
  // Shows the session's current tab at once, so the window does not open blank.
  ShowTab();
}

TfmInvar::~TfmInvar() = default;

void TfmInvar::BuildControls() {
  tabs_ = new QTabBar;
  tabs_->setObjectName("tcMatrices");
  tabs_->setAccessibleName("Matrices");
  tabs_->setExpanding(false);
  // One tab per session tab, in order, so a tab index is also the session's tab number.
  for (int tab = 0; tab < invariants::kTabCount; ++tab) {
    tabs_->addTab(QString::fromStdString(std::string(invariants::TabCaption(tab))));
  }

  model_ = new InvariantsGridModel(this);
  grid_ = new QTableView;
  grid_->setObjectName("sgMatrix");
  grid_->setAccessibleName("Matrix");
  grid_->setModel(model_);
  grid_->setCornerButtonEnabled(false);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->setResizeContentsPrecision(kRowsMeasured);
  grid_->horizontalHeader()->setMaximumSectionSize(kWidestColumn);
  // Room for small whole numbers, so that a grid of ones and zeros is not
  // squeezed into slivers.
  grid_->horizontalHeader()->setMinimumSectionSize(grid_->fontMetrics().horizontalAdvance(kNarrowestEntry) +
                                                   kCellPadding);
  // Rows are one font height plus 6 pixels.
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);

  notFound_ = new QLabel(invariants::kInvariantsNotFound);
  notFound_->setObjectName("pnNotFound");
  notFound_->setAccessibleName(invariants::kInvariantsNotFound);
  notFound_->setAlignment(Qt::AlignCenter);
  notFound_->setFrameShape(QFrame::StyledPanel);
  QFont bold = notFound_->font();
  bold.setBold(true);
  notFound_->setFont(bold);

  pages_ = new QStackedWidget;
  pages_->setObjectName("pnMatrix");
  // ShowTab switches between these two pages by widget.
  pages_->addWidget(grid_);
  pages_->addWidget(notFound_);

  memo_ = new QPlainTextEdit;
  memo_->setObjectName("mmProperties");
  memo_->setAccessibleName("Net properties");
  memo_->setReadOnly(true);
  // Text lines are laid out a little taller than the font's line spacing:
  // half a line to spare keeps the scroll bar away.
  const int lineSpacing = memo_->fontMetrics().lineSpacing();
  // With a line spacing of 16 pixels this is 48 + 8 pixels of text, plus the document margin and
  // frame width on both sides.
  memo_->setFixedHeight(lineSpacing * kMemoLines + lineSpacing / 2 +
                        static_cast<int>(memo_->document()->documentMargin() * 2) + memo_->frameWidth() * 2);
  // The memo stays hidden until ShowMemo shows it, when the session asks for it.
  memo_->hide();

  gauge_ = new QProgressBar;
  gauge_->setObjectName("pbElimination");
  gauge_->setAccessibleName("Elimination progress");
  gauge_->setRange(0, 100);
  gauge_->hide();
  // Elimination progress goes to gauge_.
  progress_.ShowIn(nullptr, gauge_);

  calculate_ = NamedButton("Calculate", "btCalculate");
  step_ = NamedButton("Step-by-step", "btStep");
  save_ = NamedButton("Save to file", "btSave");
  close_ = NamedButton("Close", "btClose");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(calculate_);
  buttons->addWidget(step_);
  buttons->addWidget(save_);
  buttons->addWidget(gauge_, 1);
  buttons->addStretch();
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->setSpacing(4);
  layout->addWidget(pages_, 1);
  layout->addWidget(memo_);
  layout->addLayout(buttons);

  connect(tabs_, &QTabBar::currentChanged, this, &TfmInvar::TabChosen);
  connect(calculate_, &QPushButton::clicked, this, &TfmInvar::Calculate);
  connect(step_, &QPushButton::clicked, this, &TfmInvar::StepByStep);
  connect(save_, &QPushButton::clicked, this, &TfmInvar::SaveToFile);
  // Close goes through reject, so a close during the work is put off until the work ends.
  connect(close_, &QPushButton::clicked, this, &TfmInvar::reject);
}

void TfmInvar::Calculate() {
  // completed stays false unless the session returns true.
  bool completed = false;
  if (!Work([&] {
        completed = session_.Calculate(progress_);
      })) {
    // When Work refuses the command or the window is closing, nothing is shown.
    return;
  }
  ShowTab();
  // The grid is refreshed even after a refusal, but the memo only after a completed calculation.
  if (completed) ShowMemo();
}

void TfmInvar::StepByStep() {
  if (!Work([this] { session_.StepByStep(); })) return;
  // The session has already chosen its tab; the blocker keeps TabChosen from sending that choice
  // back to it.
  const QSignalBlocker quiet(tabs_);
  tabs_->setCurrentIndex(session_.CurrentTab());
  ShowTab();
}

bool TfmInvar::Work(const std::function<void()>& elimination) {
  // A command started while another runs is refused.
  if (working_) return false;
  progress_.ClearStop();  // before the first dispatch, which may bring a close
  SetWorking(true);
  std::string error;
  try {
    elimination();
  } catch (const invariants::InvariantsError& refusal) {
    error = refusal.what();
  }
  SetWorking(false);
  // A close asked for during the work is carried out now. Returning false tells the caller not to
  // show anything.
  if (closePending_) {
    QDialog::reject();
    return false;
  }
  // What was eliminated before the refusal stays, and is shown after it.
  if (!error.empty()) ShowError(error);
  return true;
}

void TfmInvar::SaveToFile() {
  const QString chosen =
      QFileDialog::getSaveFileName(this, "Save to file", QString::fromStdString(ProgramFolder().string()),
                                   "Invariants Matrix File (*.imf)");
  // An empty name means the dialog was cancelled.
  if (chosen.isEmpty()) return;
  try {
    // Any std::exception from saving is reported, and the window stays open.
    session_.SaveToFile(std::filesystem::path(chosen.toStdString()));
  } catch (const std::exception& error) {
    ShowError(error.what());
  }
}

void TfmInvar::TabChosen(int tab) {
  session_.SelectTab(tab);
  ShowTab();
}

void TfmInvar::ShowTab() {
  const int tab = session_.CurrentTab();
  // The not-found panel replaces the grid; the model keeps its previous matrix.
  if (session_.NotFoundShown(tab)) {
    pages_->setCurrentWidget(notFound_);
    return;
  }
  model_->Show(session_.Matrix(tab));
  // Column widths are kept between the minimum and maximum set in BuildControls.
  grid_->resizeColumnsToContents();
  pages_->setCurrentWidget(grid_);
}

void TfmInvar::ShowMemo() {
  QStringList lines;
  for (const std::string& line : session_.PropertyLines()) lines << QString::fromStdString(line);
  memo_->setPlainText(lines.join('\n'));
  memo_->setVisible(session_.MemoVisible());
}

void TfmInvar::SetWorking(bool working) {
  working_ = working;
  // Disabling the pressed button would move the focus on; it comes back.
  if (working) focusBeforeWork_ = focusWidget();
  // Close stays enabled so the user can still ask to stop.
  for (QWidget* control : std::initializer_list<QWidget*>{tabs_, calculate_, step_, save_}) {
    control->setEnabled(!working);
  }
  // The gauge is reset to zero both when work starts and when it ends.
  gauge_->setValue(0);
  gauge_->setVisible(working);
  if (!working && focusBeforeWork_) focusBeforeWork_->setFocus();
  if (working) {
    // The gauge appears before the first column is done.
    QCoreApplication::processEvents();
  }
}

void TfmInvar::ShowError(const std::string& text) { QtHost(this).ShowError(text); }

void TfmInvar::reject() {
  // During work, reject only records the close and asks the elimination to stop; Work closes the
  // window once the command returns.
  if (working_) {
    // Taken up by the elimination at its next column.
    closePending_ = true;
    progress_.RequestStop();
    return;
  }
  QDialog::reject();
}

void TfmInvar::keyPressEvent(QKeyEvent* event) {
  // F1 opens help for this window's context instead of reaching the dialog.
  if (event->key() == Qt::Key_F1) {
    ShowHelp(this, HelpContext());
    return;
  }
  QDialog::keyPressEvent(event);
}

void RunStructuralAnalysis(QWidget* parent, model::TKelDesigner& document) {
  // The window lives only for the modal loop and is destroyed when this function returns.
  std::unique_ptr<TfmInvar> window;
  try {
    window = std::make_unique<TfmInvar>(document, parent);
  } catch (const invariants::InvariantsError& error) {
    QtHost(parent).ShowError(error.what());
    return;
  }
  window->exec();
}

}  // namespace tessaly::gui
