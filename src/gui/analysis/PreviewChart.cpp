/*
 * Turns one item's results over a two-argument sweep into a chart and a surface. ResultsOfItem
 * reads the engine's result for every pair of argument values into a grid indexed by the first
 * argument, then the second. DrawPreview clears the chart and draws one line per value of the
 * second argument against the first. SurfaceOf passes the same grid to the 3-D view.
 */
#include "analysis/PreviewChart.h"

#include <QChart>
#include <QLineSeries>
#include <QLegend>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "analysis/performance/CalcEngine.h"

namespace tessaly::gui {

namespace {

constexpr qreal kMarkerSize = 2;
constexpr int kTitleDigits = 4;
constexpr int kTicks = 5;
// Axis labels keep at most 4 significant digits, as in "0.1235" or "1.235e+05".
constexpr const char* kLabelFormat = "%.4g";

}  // namespace

ItemResults ResultsOfItem(const performance::CalcEngine& engine, std::size_t item, std::string argument1,
                          std::vector<double> values1, std::string argument2, std::vector<double> values2) {
  // at() throws std::out_of_range for an index past the engine's items.
  const performance::AnalyzeItem& analyzed = engine.Items().at(item);
  ItemResults results{std::string(performance::KindText(analyzed.kind)), analyzed.object, std::move(argument1),
                      std::move(argument2), std::move(values1), std::move(values2), {}};
  // With 3 values of the first argument and 2 of the second, the grid has 3 rows of 2, filled by 6
  // calls to Result(j, i, item).
  results.grid.assign(results.values1.size(), std::vector<double>(results.values2.size(), 0.0));
  for (std::size_t j = 0; j < results.values1.size(); ++j)
    for (std::size_t i = 0; i < results.values2.size(); ++i)
      results.grid[j][i] = engine.Result(static_cast<int>(j), static_cast<int>(i), item);
  return results;
}

void DrawPreview(QChart& chart, const ItemResults& results) {
  // The old axes are deleted, not only detached, so repeated redraws do not collect them.
  chart.removeAllSeries();
  for (QAbstractAxis* axis : chart.axes()) {
    chart.removeAxis(axis);
    delete axis;
  }
  chart.setTitle(QString::fromStdString(results.FullName()));
  auto* bottom = new QValueAxis(&chart);
  bottom->setTitleText(QString::fromStdString(results.argument1));
  auto* left = new QValueAxis(&chart);
  chart.addAxis(bottom, Qt::AlignBottom);
  chart.addAxis(left, Qt::AlignLeft);
  double low = 0, high = 0;
  bool first = true;
  for (std::size_t i = 0; i < results.values2.size(); ++i) {
    auto* series = new QLineSeries(&chart);
    series->setName(QString::fromStdString(results.argument2) + " = " +
                    QString::number(results.values2[i], 'g', kTitleDigits));
    series->setPointsVisible(true);
    series->setMarkerSize(kMarkerSize);
    for (std::size_t j = 0; j < results.values1.size(); ++j) {
      const double value = results.grid[j][i];
      series->append(results.values1[j], value);
      low = first ? value : std::min(low, value);
      high = first ? value : std::max(high, value);
      first = false;
    }
    chart.addSeries(series);
    series->attachAxis(bottom);
    series->attachAxis(left);
  }
  if (!results.values1.empty()) bottom->setRange(results.values1.front(), results.values1.back());
  // A flat curve gets some room around it, so that it is not drawn on the
  // frame; values that cannot be negative are not given a negative axis.
  const double margin = high > low ? (high - low) * 0.05 : (low == 0 ? 1.0 : std::abs(low) * 0.1);
  left->setRange(low >= 0 ? std::max(0.0, low - margin) : low - margin, high + margin);
  for (QValueAxis* axis : {bottom, left}) {
    axis->setLabelFormat(kLabelFormat);
    axis->setTickCount(kTicks);
  }
  left->applyNiceNumbers();
  // A legend appears only when there are at least two lines to tell apart.
  chart.legend()->setVisible(results.values2.size() > 1);
  chart.legend()->setAlignment(Qt::AlignRight);
}

graphics::SurfaceData SurfaceOf(const ItemResults& results) {
  graphics::SurfaceData data;
  data.caption = results.FullName();
  data.x = results.values1;
  data.y = results.values2;
  data.z = results.grid;
  data.xLabel = results.argument1;
  data.yLabel = results.argument2;
  data.zLabel = results.object;
  // One tick fewer than the points, so 5 values give 4 ticks.
  data.xTicks = static_cast<int>(results.values1.size()) - 1;
  data.yTicks = static_cast<int>(results.values2.size()) - 1;
  return data;
}

}  // namespace tessaly::gui
