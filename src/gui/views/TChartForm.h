#pragma once

#include <QDialog>

class QChart;
class QChartView;

namespace tessaly::gui {

// Shows `source`'s series in the "Big chart" window, modally, and gives them
// back when it closes: the source then has the same series, in the same
// order, on the same axes and with the same pens as before.
void ShowBigChart(QWidget* parent, QChart& source);

// The "Big chart" window: a larger, resizable view of another window's line
// chart. It owns an empty chart; ShowBigChart lends it the series.
class TChartForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr const char* kCaption = "Big chart";

  explicit TChartForm(QWidget* parent = nullptr);

  QChart& Chart() { return *chart_; }

 private:
  void SaveToFile();

  QChartView* view_ = nullptr;
  QChart* chart_ = nullptr;
};

}  // namespace tessaly::gui
