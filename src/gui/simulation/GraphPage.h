#pragma once

#include <QWidget>
#include <string>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;

namespace tessaly::simulation {
struct GraphTab;
}

namespace tessaly::gui {

// One graph tab of the simulation window: the curve of a plotted formula as
// a stairs line over time, and below it the panel with "Save to file",
// "Copy to clipboard" and "Close Graph".
class GraphPage : public QWidget {
  Q_OBJECT

 public:
  explicit GraphPage(const std::string& caption, QWidget* parent = nullptr);

  // Shows the points the tab gained since the last call; a tab emptied by
  // RESET empties the curve.
  void Follow(const simulation::GraphTab& tab);
  QChartView& ChartView() { return *view_; }

 signals:
  void saveRequested();
  void copyRequested();
  void closeRequested();

 private:
  void ShowRanges();

  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
  QLineSeries* series_ = nullptr;
  QValueAxis* timeAxis_ = nullptr;
  QValueAxis* valueAxis_ = nullptr;
  std::size_t shownPoints_ = 0;
  double firstTime_ = 0, lastTime_ = 0, lowest_ = 0, highest_ = 0;
};

}  // namespace tessaly::gui
