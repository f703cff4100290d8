#pragma once

#include <vector>

#include <QDialog>
#include <QStringList>

#include "simulation/SimulationSession.h"

class QChart;
class QChartView;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace tessaly::gui {

// Shows the "2D Graph" window modally on the curves of the simulation's
// graph tabs, its Delta field set to `delta` (the simulation's time step).
void Show2DGraph(QWidget* parent, const std::vector<simulation::GraphTab>& tabs, double delta);

// The choices of the X and Y lists: "Time" and the tabs' captions, each once,
// sorted as a sorted list box sorts them (letter case aside).
QStringList TwoDChoices(const std::vector<simulation::GraphTab>& tabs);

// The "2D Graph" window: one recorded quantity plotted against another, both
// sampled at the multiples of Delta. It reads the tabs while it is open and
// never changes them.
class Tfm2DShow : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "2D Graph";

  Tfm2DShow(const std::vector<simulation::GraphTab>& tabs, double delta, QWidget* parent = nullptr);

  // Samples the chosen X and Y and plots the pairs ("Bulid").
  void Build();

 private:
  QWidget* BuildChoices();
  QWidget* BuildButtons();
  void SaveToFile();

  const std::vector<simulation::GraphTab>& tabs_;
  QComboBox* cbX_ = nullptr;
  QComboBox* cbY_ = nullptr;
  QDoubleSpinBox* seDelta_ = nullptr;
  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QLineSeries* series_ = nullptr;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  QLabel* lbNoSamples_ = nullptr;
};

}  // namespace tessaly::gui
