#include "simulation/TfmSimlation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "common/NamedButton.h"
#include "editor/TfmFormulaEditor.h"
#include "model/KelDesigner.h"
#include "model/KelFormula.h"
#include "simulation/GraphPage.h"
#include "simulation/HistoryTableModel.h"
#include "simulation/FrameThrottle.h"
#include "views/Tfm2DShow.h"
#include "views/Tfm3DSelect.h"
#include "simulation/SimulationFiles.h"
#include "views/ChartPicture.h"

namespace tessaly::gui {

namespace {

constexpr int kOpeningSpeedPosition = 90;

// Show>>> makes room for the graph area below the two control panels.
constexpr int kGraphAreaHeight = 233;
constexpr int kWindowWidth = 640;
constexpr int kHistoryColumnWidths[] = {50, 50, 150, 70, 70, 150, 70};
constexpr int kHeaderPadding = 12;

}  // namespace

TfmSimlation::TfmSimlation(model::TKelDesigner& document, std::string designerCaption, QWidget* parent)
    : QDialog(parent), document_(document), designerCaption_(std::move(designerCaption)), session_(document) {
  setObjectName("fmSimlation");
  setWindowTitle("Simulation");
  setAccessibleName("Simulation");

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildTimePanel());
  layout->addWidget(BuildGraphPanel());
  PCgraph_ = new QTabWidget(this);
  PCgraph_->setObjectName("PCgraph");
  PCgraph_->setAccessibleName("Graphs");
  PCgraph_->addTab(BuildHistoryTab(), "History");
  layout->addWidget(PCgraph_, 1);

  repaintThrottle_ = std::make_unique<FrameThrottle>(document_.View().onRepaint);
  refreshedThrottle_ = std::make_unique<FrameThrottle>(document_.onRefreshed);
  session_.Engine().SetAnimationView(this);
  session_.Open();
  timeStep_->setValue(session_.TimeStep());
  for (const std::string& name : session_.ObjectChoices()) cbObject_->addItem(QString::fromStdString(name));
  FillProperties();
  for (const simulation::GraphTab& tab : session_.GraphTabs()) AddPage(tab);
  lbTime_->setText(QString::fromStdString(session_.TimeLabel()));
  ShowControls();

  // Collapsed to the two control panels; Show>>> opens the graph area.
  PCgraph_->hide();
  adjustSize();
  collapsedHeight_ = sizeHint().height();
  resize(kWindowWidth, collapsedHeight_);
}

// However the window went, the net gets its marking back.
TfmSimlation::~TfmSimlation() {
  session_.Engine().SetAnimationView(nullptr);
  if (!closed_) session_.Close();
  // The last requests go through.
  refreshedThrottle_.reset();
  repaintThrottle_.reset();
}

// The main window is a strip at the top and the net is drawn from the
// canvas's top left: the window goes to the bottom of the screen, with room
// below for its graph area, so that both stay in sight.
void TfmSimlation::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placed_) return;
  placed_ = true;
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = frameGeometry();
  const int expandedHeight = frame.height() + kGraphAreaHeight;
  move(area.center().x() - frame.width() / 2, std::max(area.top(), area.bottom() + 1 - expandedHeight));
}

QWidget* TfmSimlation::BuildTimePanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("pnTime");
  lbTime_ = new QLabel(panel);
  lbTime_->setObjectName("lbTime");
  lbTime_->setAccessibleName("Time");
  // Room for long runs' times, so that the label never pushes its neighbours.
  lbTime_->setMinimumWidth(lbTime_->fontMetrics().horizontalAdvance("Time: 000000.00  "));
  auto* stepLabel = new QLabel("Time Step:", panel);
  stepLabel->setObjectName("lbTimeStep");
  timeStep_ = new QDoubleSpinBox(panel);
  timeStep_->setObjectName("SEtime_step");
  timeStep_->setAccessibleName("Time Step:");
  timeStep_->setRange(0.01, 10);
  timeStep_->setSingleStep(0.01);
  timeStep_->setDecimals(2);
  stepLabel->setBuddy(timeStep_);
  tb_ = new QSlider(Qt::Horizontal, panel);
  tb_->setObjectName("tb");
  tb_->setAccessibleName("Animation speed");
  tb_->setRange(0, 100);
  // Opens where a step's tokens are seen gliding along the arcs in half a
  // second; the right end runs at full speed.
  tb_->setValue(kOpeningSpeedPosition);
  tb_->setMinimumWidth(120);

  btStart_ = NamedButton("START", "btStart", panel);
  btStop_ = NamedButton("STOP", "btStop", panel);
  btStep_ = NamedButton("STEP", "btStep", panel);
  btReset_ = NamedButton("RESET", "btReset", panel);
  btClose_ = NamedButton("Close", "btClose", panel);
  connect(btStart_, &QPushButton::clicked, this, &TfmSimlation::Start);
  connect(btStop_, &QPushButton::clicked, this, &TfmSimlation::Stop);
  connect(btStep_, &QPushButton::clicked, this, &TfmSimlation::StepOnce);
  connect(btReset_, &QPushButton::clicked, this, &TfmSimlation::Reset);
  connect(btClose_, &QPushButton::clicked, this, &TfmSimlation::CloseClicked);

  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(lbTime_);
  layout->addWidget(stepLabel);
  layout->addWidget(timeStep_);
  layout->addWidget(tb_, 1);
  for (QPushButton* button : {btStart_, btStop_, btStep_, btReset_, btClose_}) layout->addWidget(button);
  return panel;
}

QWidget* TfmSimlation::BuildGraphPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName("pnGraph");
  cbObject_ = new QComboBox(panel);
  cbObject_->setObjectName("cbObject");
  cbObject_->setAccessibleName("Object");
  cbObject_->setMinimumContentsLength(8);
  cbProperty_ = new QComboBox(panel);
  cbProperty_->setObjectName("cbProperty");
  cbProperty_->setAccessibleName("Property");
  cbProperty_->setMinimumContentsLength(10);
  connect(cbObject_, &QComboBox::currentIndexChanged, this, &TfmSimlation::FillProperties);

  btAddGraph_ = NamedButton("Add graph", "btAddGraph", panel);
  btFormula_ = NamedButton("Formula ", "btFormula", panel);
  bt2D_ = NamedButton("2D", "bt2D", panel);
  bt3D_ = NamedButton("3D", "bt3D", panel);
  btShow_ = NamedButton("Show>>>", "btShow", panel);
  cbHistory_ = new QCheckBox("History", panel);
  cbHistory_->setObjectName("cbHistory");
  cbHistory_->setAccessibleName("History");
  connect(btAddGraph_, &QPushButton::clicked, this, &TfmSimlation::AddGraph);
  connect(btFormula_, &QPushButton::clicked, this, &TfmSimlation::AddFormula);
  connect(bt2D_, &QPushButton::clicked, this, &TfmSimlation::ShowTwoD);
  connect(bt3D_, &QPushButton::clicked, this, &TfmSimlation::ShowThreeD);
  connect(btShow_, &QPushButton::clicked, this, &TfmSimlation::ToggleGraphArea);
  connect(cbHistory_, &QCheckBox::toggled, this, [this](bool checked) { session_.SetHistoryChecked(checked); });

  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(cbObject_, 1);
  layout->addWidget(cbProperty_, 1);
  for (QPushButton* button : {btAddGraph_, btFormula_, bt2D_, bt3D_, btShow_}) layout->addWidget(button);
  layout->addWidget(cbHistory_);
  return panel;
}

QWidget* TfmSimlation::BuildHistoryTab() {
  auto* tab = new QWidget(this);
  tab->setObjectName("tsHistory");
  btSaveHistory_ = NamedButton("Save To File History", "btSaveHistory", tab);
  btSaveInitialData_ = NamedButton("Save To File Initial Data", "btSaveInitialData", tab);
  connect(btSaveHistory_, &QPushButton::clicked, this, &TfmSimlation::SaveHistory);
  connect(btSaveInitialData_, &QPushButton::clicked, this, &TfmSimlation::SaveInitialData);

  historyModel_ = new HistoryTableModel(session_.History(), this);
  sgHistory_ = new QTableView(tab);
  sgHistory_->setObjectName("sgHistory");
  sgHistory_->setAccessibleName("History");
  sgHistory_->setModel(historyModel_);
  sgHistory_->verticalHeader()->hide();
  sgHistory_->verticalHeader()->setDefaultSectionSize(sgHistory_->fontMetrics().height() + 4);
  // Rows of a long run are never measured one by one.
  sgHistory_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The columns' widths, widened where this font needs more for a header.
  const QHeaderView& header = *sgHistory_->horizontalHeader();
  for (int column = 0; column < static_cast<int>(std::size(kHistoryColumnWidths)); ++column) {
    const QString caption = historyModel_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    const int needed = header.fontMetrics().horizontalAdvance(caption) + kHeaderPadding;
    sgHistory_->setColumnWidth(column, std::max(kHistoryColumnWidths[column], needed));
  }
  sgHistory_->horizontalHeader()->setStretchLastSection(true);
  sgHistory_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btSaveHistory_);
  buttons->addWidget(btSaveInitialData_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(buttons);
  layout->addWidget(sgHistory_, 1);
  return tab;
}

void TfmSimlation::ShowControls() {
  const simulation::SimulationControls& c = session_.Controls();
  btStart_->setEnabled(c.start);
  btStop_->setEnabled(c.stop);
  btStep_->setEnabled(c.step);
  btReset_->setEnabled(c.reset);
  bt2D_->setEnabled(c.twoD);
  bt3D_->setEnabled(c.threeD);
  btAddGraph_->setEnabled(c.addGraph);
  btFormula_->setEnabled(c.formula);
  cbHistory_->setEnabled(c.history);
  btSaveHistory_->setEnabled(c.saveHistory);
  timeStep_->setEnabled(c.timeStep);
  btSaveInitialData_->setEnabled(c.saveInitialData);
  btShow_->setEnabled(c.show);
}

// --- the run loop

// One request in the queue at a time: a START clicked while the step before
// it still shows its frames joins the run instead of starting a second one.
void TfmSimlation::PostStep() {
  if (stepPosted_) return;
  stepPosted_ = true;
  QMetaObject::invokeMethod(this, &TfmSimlation::HandleStepRequest, Qt::QueuedConnection);
}

void TfmSimlation::HandleStepRequest() {
  stepPosted_ = false;
  // The frames of a step dispatch events, a queued request among them: it
  // waits until this step is over.
  if (stepRunning_) {
    repostAfterStep_ = true;
    return;
  }
  if (session_.StopFlag()) return;
  stepRunning_ = true;
  session_.SetTimeStep(timeStep_->value());
  simulation::StepOutcome outcome;
  try {
    outcome = session_.HandleStepRequest();
  } catch (const std::exception& error) {
    StepFailed(QString::fromStdString(error.what()));
    return;
  }
  ShowRunState();
  WaitDispatching(outcome.waitMilliseconds);
  if (outcome.postNext || std::exchange(repostAfterStep_, false)) PostStep();
  ShowControls();
  if (session_.StopFlag() && tb_->hasFocus()) btStep_->setFocus();  // after STEP, ready for the next
  stepRunning_ = false;
  if (closePending_) FinishClose();
}

// The session has gone idle; the curves keep what the failed step left.
void TfmSimlation::StepFailed(const QString& message) {
  repostAfterStep_ = false;
  ShowRunState();
  ShowControls();
  stepRunning_ = false;
  QMessageBox::critical(this, "Error", message);
  if (closePending_) FinishClose();
}

void TfmSimlation::WaitDispatching(int milliseconds) {
  if (milliseconds <= 0) return;
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

int TfmSimlation::SpeedPosition() const { return tb_->value(); }

// The engine has refreshed the document (the canvas is marked for a repaint):
// paint it and let the user act, then hold the frame for the rest of its time
// on screen.
void TfmSimlation::ShowFrame() {
  QCoreApplication::processEvents();
  const int held = simulation::FrameMilliseconds(SpeedPosition());
  if (held > 0 && frameClock_.isValid()) WaitDispatching(held - static_cast<int>(frameClock_.elapsed()));
  frameClock_.start();
}

void TfmSimlation::ShowRunState() {
  const auto& tabs = session_.GraphTabs();
  for (std::size_t i = 0; i < tabs.size(); ++i) {
    if (auto* page = qobject_cast<GraphPage*>(PCgraph_->widget(static_cast<int>(i) + 1))) page->Follow(tabs[i]);
  }
  historyModel_->Follow();
  lbTime_->setText(QString::fromStdString(session_.TimeLabel()));
  document_.Refresh();
}

// --- buttons

// The focus goes to the button that undoes the click, never on to Close,
// where a key meant for the run would end the window.
void TfmSimlation::Start() {
  session_.Start();
  ShowControls();
  btStop_->setFocus();
  PostStep();
}

void TfmSimlation::Stop() {
  session_.Stop();
  ShowControls();
  btStart_->setFocus();
}

void TfmSimlation::StepOnce() {
  session_.StepOnce();
  ShowControls();
  tb_->setFocus();  // STEP itself is disabled until the step is over
  PostStep();
}

void TfmSimlation::Reset() {
  session_.Reset();
  ShowRunState();
  ShowControls();
}

// A step still showing its frames works on the net: the marking goes back
// only after it.
void TfmSimlation::CloseClicked() {
  if (stepRunning_) {
    session_.Stop();
    closePending_ = true;
    return;
  }
  FinishClose();
}

void TfmSimlation::FinishClose() {
  closePending_ = false;
  session_.Close();
  closed_ = true;
  ShowControls();
  done(QDialog::Accepted);
}

void TfmSimlation::reject() {
  if (stepRunning_) {
    // Idle already (STOP during the frames): close once the step is over.
    if (session_.StopFlag()) closePending_ = true;
    return;
  }
  if (!session_.CloseFromTitleBar()) return;
  closed_ = true;
  QDialog::reject();
}

void TfmSimlation::FillProperties() {
  cbProperty_->clear();
  for (const std::string& name : session_.PropertyChoices(cbObject_->currentText().toStdString())) {
    cbProperty_->addItem(QString::fromStdString(name));
  }
}

void TfmSimlation::AddGraph() {
  if (cbObject_->currentIndex() < 0 || cbProperty_->currentIndex() < 0) return;
  if (session_.AddGraph(cbObject_->currentText().toStdString(), cbProperty_->currentText().toStdString())) {
    AddPage(session_.GraphTabs().back());
  }
  ShowControls();
}

void TfmSimlation::AddFormula() {
  model::TKelFormula formula(&document_, nullptr);
  formula.SetFormulaUnchecked("1");
  if (EditFormula(this, document_, formula)) {
    session_.AddFormulaGraph(formula.Formula());
    AddPage(session_.GraphTabs().back());
  }
  ShowControls();
}

void TfmSimlation::ShowTwoD() {
  if (session_.GraphTabs().empty()) {
    QMessageBox::information(this, "Information", "No Items !");
    return;
  }
  Show2DGraph(this, session_.GraphTabs(), session_.TimeStep());
}

void TfmSimlation::ShowThreeD() {
  Show3DSelect(this, session_.GraphTabs(), session_.TimeStep());
}

void TfmSimlation::ToggleGraphArea() {
  if (PCgraph_->isHidden()) {
    collapsedHeight_ = height();
    PCgraph_->show();
    resize(width(), collapsedHeight_ + kGraphAreaHeight);
    btShow_->setText("Hide<<<");
  } else {
    PCgraph_->hide();
    layout()->activate();  // the graph area's minimum height no longer holds the window
    resize(width(), collapsedHeight_);
    btShow_->setText("Show>>>");
  }
  btShow_->setAccessibleName(btShow_->text());
}

void TfmSimlation::SaveHistory() {
  const QString path =
      QFileDialog::getSaveFileName(this, "Save To File History", QDir::currentPath(), "Text files (*.txt);;All files (*)");
  if (path.isEmpty()) return;
  try {
    simulation::SaveHistoryFile(std::filesystem::path(path.toStdString()), session_.History(), designerCaption_);
  } catch (const std::exception& error) {
    QMessageBox::critical(this, "Error", QString::fromStdString(error.what()));
  }
}

void TfmSimlation::SaveInitialData() {
  const QString path = QFileDialog::getSaveFileName(this, "Save To File Initial Data", QDir::currentPath(),
                                                    "Text files (*.txt);;All files (*)");
  if (path.isEmpty()) return;
  try {
    simulation::SaveInitialDataFile(std::filesystem::path(path.toStdString()), document_, designerCaption_);
  } catch (const std::exception& error) {
    QMessageBox::critical(this, "Error", QString::fromStdString(error.what()));
  }
}

// --- graph tabs

void TfmSimlation::AddPage(const simulation::GraphTab& tab) {
  auto* page = new GraphPage(tab.caption, PCgraph_);
  page->Follow(tab);
  PCgraph_->addTab(page, QString::fromStdString(tab.caption));
  connect(page, &GraphPage::saveRequested, this, [this, page] { SaveGraph(page); });
  connect(page, &GraphPage::copyRequested, this, [this, page] { CopyGraph(page); });
  connect(page, &GraphPage::closeRequested, this, [this, page] { CloseGraph(page); });
}

// The session's tabs follow the History tab in the page control.
int TfmSimlation::TabIndexOf(GraphPage* page) const { return PCgraph_->indexOf(page) - 1; }

void TfmSimlation::SaveGraph(GraphPage* page) {
  const bool wasRunning = session_.PauseForDialog();
  SaveChartPicture(this, page->ChartView());
  if (session_.ResumeAfterDialog(wasRunning)) PostStep();
}

void TfmSimlation::CopyGraph(GraphPage* page) {
  const bool wasRunning = session_.PauseForDialog();
  CopyChartToClipboard(page->ChartView());
  if (session_.ResumeAfterDialog(wasRunning)) PostStep();
}

void TfmSimlation::CloseGraph(GraphPage* page) {
  const int index = TabIndexOf(page);
  if (index < 0) return;
  session_.CloseGraph(static_cast<std::size_t>(index));
  PCgraph_->removeTab(index + 1);
  page->deleteLater();
}

}  // namespace tessaly::gui
