#pragma once

#include <string>
#include <vector>

#include "graphics/SurfaceData.h"

class QChart;

namespace tessaly::performance {
class CalcEngine;
}

namespace tessaly::gui {

// One item's results over the sweep's points: what the preview chart draws
// and the 3-D view shows.
struct ItemResults {
  std::string kind, object;               // the item's kind text and object text
  std::string argument1, argument2;       // the arguments' texts
  std::vector<double> values1, values2;   // their values at the points
  std::vector<std::vector<double>> grid;  // [arg-1 index][arg-2 index]

  std::string FullName() const { return kind + object; }
};

ItemResults ResultsOfItem(const performance::CalcEngine& engine, std::size_t item, std::string argument1,
                          std::vector<double> values1, std::string argument2, std::vector<double> values2);

// One line series per second-argument value, with small point markers,
// titled "<argument 2> = <value>"; the chart is titled with the item's full
// name and its bottom axis with the first argument.
void DrawPreview(QChart& chart, const ItemResults& results);

// The surface view's input: the item's grid over both arguments.
graphics::SurfaceData SurfaceOf(const ItemResults& results);

}  // namespace tessaly::gui
