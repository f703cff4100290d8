/*
 * Builds one graph tab: a chart with a single line series on two value axes, and a panel of three
 * buttons that only emit the page's signals. Follow appends just the points the tab gained since
 * the last call, drawing them as stairs, and keeps the first and last time and the lowest and
 * highest value seen. ShowRanges turns those four bounds into axis ranges through TimeAxisRange
 * and ValueAxisRange, after every change and once at construction.
 */
#include "simulation/GraphPage.h"

#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "simulation/GraphAxes.h"
#include "simulation/SimulationSession.h"

namespace tessaly::gui {

namespace {

constexpr int kPanelHeight = 21;
constexpr int kCurvePenWidth = 2;
constexpr int kAxisLineWidth = 1;
constexpr int kButtonTextPadding = 12;
constexpr int kChartMargin = 4;

// Both axes get the same thin line and grid pens and labels with at most three significant digits.
QValueAxis* MakeAxis() {
  auto* axis = new QValueAxis;
  QPen line = axis->linePen();
  line.setWidth(kAxisLineWidth);
  axis->setLinePen(line);
  QPen grid = axis->gridLinePen();
  grid.setWidth(kAxisLineWidth);
  axis->setGridLinePen(grid);
  axis->setLabelFormat("%.3g");
  return axis;
}

}  // namespace

GraphPage::GraphPage(const std::string& caption, QWidget* parent) : QWidget(parent) {
  const QString title = QString::fromStdString(caption);
  setObjectName("tsGraph");
  setAccessibleName(title);

  chart_ = new QChart;
  chart_->setTitle(title);
  chart_->legend()->hide();
  // The tab is small: the plot takes all of it but a thin border.
  chart_->setMargins(QMargins(kChartMargin, kChartMargin, kChartMargin, kChartMargin));
  chart_->layout()->setContentsMargins(0, 0, 0, 0);
  chart_->setBackgroundRoundness(0);
  series_ = new QLineSeries;
  QPen pen = series_->pen();
  pen.setWidth(kCurvePenWidth);
  series_->setPen(pen);
  chart_->addSeries(series_);
  timeAxis_ = MakeAxis();
  valueAxis_ = MakeAxis();
  chart_->addAxis(timeAxis_, Qt::AlignBottom);
  chart_->addAxis(valueAxis_, Qt::AlignLeft);
  series_->attachAxis(timeAxis_);
  series_->attachAxis(valueAxis_);
  // All four bounds are still zero here, so an empty chart shows whatever ranges the helpers give
  // for zero spans.
  ShowRanges();

  view_ = new QChartView(chart_, this);
  view_->setObjectName("chGraph");
  view_->setAccessibleName(title);
  view_->setRenderHint(QPainter::Antialiasing, false);

  auto* panel = new QWidget(this);
  panel->setObjectName("pnGraphButtons");
  panel->setFixedHeight(kPanelHeight);
  struct Button {
    const char* text;
    const char* name;
    QRect place;
    void (GraphPage::*signal)();
  };
  // Each place is a fixed rectangle in the panel; signal is the member signal a click emits.
  const Button buttons[] = {
      {"Save to file", "btSaveToFile", {1, 1, 100, 19}, &GraphPage::saveRequested},
      {"Copy to clipboard", "btCopyToClipboard", {105, 1, 100, 19}, &GraphPage::copyRequested},
      {"Close Graph", "btCloseGraph", {230, 1, 70, 19}, &GraphPage::closeRequested},
  };
  // The buttons keep their places and widths unless a large font needs more
  // room for the text; the ones after a widened button move along.
  int shift = 0;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(b.text, panel);
    button->setObjectName(b.name);
    button->setAccessibleName(b.text);
    // For example, if "Save to file" needs 110 pixels with padding, it grows from 100 to 110 and
    // shift becomes 10, so "Copy to clipboard" starts at 115 instead of 105.
    const int textWidth = button->fontMetrics().horizontalAdvance(b.text) + kButtonTextPadding;
    QRect place = b.place.translated(shift, 0);
    if (textWidth > place.width()) {
      shift += textWidth - place.width();
      place.setWidth(textWidth);
    }
    button->setGeometry(place);
    connect(button, &QPushButton::clicked, this, b.signal);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  layout->addWidget(panel);
}

// A stairs line: the value holds until the next time, then jumps.
void GraphPage::Follow(const simulation::GraphTab& tab) {
  // Fewer points than already shown means the tab was emptied: the curve and all bounds start over
  // and the loop below redraws from the first point.
  if (tab.points.size() < shownPoints_) {
    series_->clear();
    shownPoints_ = 0;
    firstTime_ = lastTime_ = lowest_ = highest_ = 0;
    ShowRanges();
  }
  // Nothing new: no append and no range update.
  if (tab.points.size() == shownPoints_) return;
  QList<QPointF> added;
  for (std::size_t i = shownPoints_; i < tab.points.size(); ++i) {
    const auto [time, value] = tab.points[i];
    // The first point alone sets every bound, so the zeros from construction or a reset never
    // widen the ranges.
    if (i == 0) {
      firstTime_ = lastTime_ = time;
      lowest_ = highest_ = value;
    } else {
      // A corner at the new time with the previous value makes the step: points (0,1) and (2,3)
      // become (0,1), (2,1), (2,3).
      added.append(QPointF(time, tab.points[i - 1].second));
    }
    added.append(QPointF(time, value));
    lastTime_ = time;
    lowest_ = std::min(lowest_, value);
    highest_ = std::max(highest_, value);
  }
  // The new points go in as one batch rather than one append per point.
  series_->append(added);
  shownPoints_ = tab.points.size();
  ShowRanges();
}

void GraphPage::ShowRanges() {
  const simulation::AxisRange time = simulation::TimeAxisRange(firstTime_, lastTime_);
  const simulation::AxisRange value = simulation::ValueAxisRange(lowest_, highest_);
  timeAxis_->setRange(time.min, time.max);
  valueAxis_->setRange(value.min, value.max);
}

}  // namespace tessaly::gui
