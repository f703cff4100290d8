#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <memory>
#include <string>

#include "simulation/SimulationEngine.h"
#include "simulation/SimulationSession.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QTabWidget;
class QTableView;

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::gui {

class GraphPage;
class HistoryTableModel;
class FrameThrottle;

// The "Simulation" window: runs the simulator on the document's live net,
// one queued step request at a time so that the window (and STOP) stays
// usable, shows the tokens moving on the canvas, plots the graph tabs and
// keeps the history. Its controls hand what the user did to the session and
// show the enabling the session decides.
class TfmSimlation : public QDialog, private simulation::AnimationView {
  Q_OBJECT

 public:
  // `designerCaption` names the net in the files the window writes.
  TfmSimlation(model::TKelDesigner& document, std::string designerCaption, QWidget* parent = nullptr);
  ~TfmSimlation() override;

  simulation::SimulationSession& Session() { return session_; }
  // Whether a step request is being handled (its frames dispatch events).
  bool StepRunning() const { return stepRunning_; }

 public slots:
  // The title bar and Esc end here: refused while a run is going, otherwise
  // the saved marking is put back as Close does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* BuildTimePanel();
  QWidget* BuildGraphPanel();
  QWidget* BuildHistoryTab();
  // The enabling the session decides, onto the controls.
  void ShowControls();

  // --- the run loop
  void PostStep();
  void HandleStepRequest();
  void StepFailed(const QString& message);
  void WaitDispatching(int milliseconds);
  int SpeedPosition() const override;
  void ShowFrame() override;
  // The curves, the history table, the time label and the canvas after a
  // step or RESET.
  void ShowRunState();

  // --- buttons
  void Start();
  void Stop();
  void StepOnce();
  void Reset();
  void CloseClicked();
  void FinishClose();
  void AddGraph();
  void AddFormula();
  void ShowTwoD();
  void ShowThreeD();
  void ToggleGraphArea();
  void SaveHistory();
  void SaveInitialData();
  void FillProperties();

  // --- graph tabs
  void AddPage(const simulation::GraphTab& tab);
  int TabIndexOf(GraphPage* page) const;
  void SaveGraph(GraphPage* page);
  void CopyGraph(GraphPage* page);
  void CloseGraph(GraphPage* page);

  model::TKelDesigner& document_;
  std::string designerCaption_;
  simulation::SimulationSession session_;
  // While the window is open the canvas repaints, and the views that follow
  // the document's refreshes refresh, once per display frame at most.
  std::unique_ptr<FrameThrottle> repaintThrottle_, refreshedThrottle_;

  bool stepRunning_ = false;
  bool stepPosted_ = false;
  bool repostAfterStep_ = false;
  bool closePending_ = false;
  bool closed_ = false;
  int collapsedHeight_ = 0;
  bool placed_ = false;
  QElapsedTimer frameClock_;  // since the last animation frame was shown

  QLabel* lbTime_ = nullptr;
  QDoubleSpinBox* timeStep_ = nullptr;
  QSlider* tb_ = nullptr;
  QPushButton* btStart_ = nullptr;
  QPushButton* btStop_ = nullptr;
  QPushButton* btStep_ = nullptr;
  QPushButton* btReset_ = nullptr;
  QPushButton* btClose_ = nullptr;
  QComboBox* cbObject_ = nullptr;
  QComboBox* cbProperty_ = nullptr;
  QPushButton* btAddGraph_ = nullptr;
  QPushButton* btFormula_ = nullptr;
  QPushButton* bt2D_ = nullptr;
  QPushButton* bt3D_ = nullptr;
  QPushButton* btShow_ = nullptr;
  QCheckBox* cbHistory_ = nullptr;
  QTabWidget* PCgraph_ = nullptr;
  QTableView* sgHistory_ = nullptr;
  HistoryTableModel* historyModel_ = nullptr;
  QPushButton* btSaveHistory_ = nullptr;
  QPushButton* btSaveInitialData_ = nullptr;
};

}  // namespace tessaly::gui
