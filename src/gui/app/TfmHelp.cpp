/*
 * Runs the help window: a text browser over the help folder beside the program, with Back, Forward
 * and Contents buttons. ShowContext turns a context number into a page, either a measure-kind
 * anchor computed from the number or an entry of a fixed table, with index.html for unknown
 * numbers. It loads that page relative to the folder, then fits the window's modality to whether a
 * modal dialog is up. Contexts lists every number the table and the measure kinds cover.
 */
#include "app/TfmHelp.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "app/HelpContexts.h"
#include "common/NamedButton.h"
#include "host/ProgramFolder.h"

namespace tessaly::gui {

TfmHelp::TfmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("fmHelp");
  setWindowTitle("Tessaly Help");
  resize(760, 600);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName("tbHelp");
  // The search path lets relative links within pages resolve against the help folder.
  browser_->setSearchPaths({HelpFolder()});
  layout->addWidget(BuildButtons());
  layout->addWidget(browser_);
}

// A page leads to others by its links; these lead back.
QWidget* TfmHelp::BuildButtons() {
  auto* row = new QWidget(this);
  auto* buttons = new QHBoxLayout(row);
  buttons->setContentsMargins(4, 4, 4, 0);
  auto* back = NamedButton("Back", "btBack", row);
  auto* forward = NamedButton("Forward", "btForward", row);
  auto* contents = NamedButton("Contents", "btContents", row);
  // Both buttons start disabled; the browser's availability signals enable them once there is
  // history.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  // Contents goes through ShowContext, so it gets the same modality handling as F1.
  connect(contents, &QPushButton::clicked, this, [this] { ShowContext(kContentsContext); });
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addWidget(contents);
  buttons->addStretch();
  return row;
}

QString TfmHelp::HelpFolder() {
  return QDir(QString::fromStdString(ProgramFolder().string())).filePath("help");
}

namespace {

struct ContextPage {
  int context;
  const char* page;
};

// Every help context and its page; a context with sub-pages lands on its
// section of the window's page.
constexpr ContextPage kPages[] = {
    {help::kGettingStarted, "getting_started.html"},
    {help::kMainWindow, "main_window.html"},
    {help::kDesigner, "designer.html"},
    {help::kPalette, "palette.html"},
    {help::kInspector, "inspector.html"},
    {help::kFormulaEditor, "formula_editor.html"},
    {help::kObjectProperties, "object_properties.html"},
    {help::kSamples, "samples.html"},
    {help::kSimulation, "simulation.html"},
    {help::kGraph2D, "graph_2d.html"},
    {help::kShow3D, "show_3d.html"},
    {help::kSurface, "surface.html"},
    {help::kBigChart, "big_chart.html"},
    {help::kMeasureNoKind, "measure_selection.html"},
    {help::kSteadyState, "steady_state.html"},
    {help::kTransient, "transient.html"},
    {help::kReachability, "reachability.html"},
    {help::kReachabilityControls, "reachability.html#controls"},
    {help::kReachabilityGraph, "reachability.html#graph"},
    {help::kReachabilityBalance, "reachability.html#balance"},
    {help::kReachabilityStats, "reachability.html#stats"},
    {help::kIncidenceMatrix, "structural.html#incidence"},
    {help::kInvariantMatrix, "structural.html#invariants"},
    {help::kStepByStepMatrix, "structural.html#step-by-step"},
};

bool IsMeasureKind(int context) {
  // For example, 310 gives offset 20: a multiple of 10, and 20 / 10 = 2 is below 8, so it is kind
  // 2. 295 and 370 are not kinds, and 280 falls to the table.
  const int offset = context - help::kMeasureFirstKind;
  return offset >= 0 && offset % help::kMeasureKindStep == 0 &&
         offset / help::kMeasureKindStep < help::kMeasureKinds;
}

}  // namespace

QString TfmHelp::PageOf(int context) {
  if (IsMeasureKind(context)) {
    // Measure kinds are tested before the table, so they need no entries there; 290 gives the
    // anchor kind0.
    return QString("measure_selection.html#kind%1").arg((context - help::kMeasureFirstKind) / help::kMeasureKindStep);
  }
  for (const ContextPage& entry : kPages) {
    if (entry.context == context) return entry.page;
  }
  return "index.html";
}

QList<int> TfmHelp::Contexts() {
  QList<int> contexts;
  for (const ContextPage& entry : kPages) contexts.append(entry.context);
  for (int kind = 0; kind < help::kMeasureKinds; ++kind) {
    contexts.append(help::kMeasureFirstKind + kind * help::kMeasureKindStep);
  }
  return contexts;
}

void TfmHelp::ShowContext(int context) {
  // The trailing slash makes the folder a directory URL, so resolving a page such as
  // structural.html#incidence lands inside the folder rather than beside it.
  QUrl page = QUrl::fromLocalFile(HelpFolder() + "/");
  browser_->setSource(page.resolved(QUrl(PageOf(context))));
  // A window left open beside a modal dialog would take no input: while one
  // is up the manual comes above it, modal itself, and is free again after.
  const Qt::WindowModality modality =
      QApplication::activeModalWidget() != nullptr && QApplication::activeModalWidget() != this
          ? Qt::ApplicationModal
          : Qt::NonModal;
  // A change of modality takes effect only on a fresh show, so the window is hidden first whenever
  // the modality differs.
  if (windowModality() != modality) {
    hide();
    setWindowModality(modality);
  }
  show();
  raise();
  activateWindow();
}

// Only the file name, without the folder or the anchor.
QString TfmHelp::CurrentPage() const { return browser_->source().fileName(); }

QUrl TfmHelp::Source() const { return browser_->source(); }

}  // namespace tessaly::gui
