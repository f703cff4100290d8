#pragma once

#include <QElapsedTimer>
#include <functional>
#include <optional>

#include "analysis/QtProgress.h"

namespace tessaly::gui {

// The progress of a measure window. A progress bar repaints itself at once
// for every visible step, and the solvers move it row by row: a sweep of
// small models would spend its time painting. Gauge steps are therefore
// shown at most once per dispatch interval, the last one when the work is
// over (Flush). Before events are dispatched the window may show more of
// its state (the points to go).
class WindowProgress : public QtProgress {
 public:
  void SetGauge(int percent) override;
  void ProcessEvents() override;
  // Shows the last gauge step asked for.
  void Flush();

  std::function<void()> beforeEvents;

 private:
  QElapsedTimer sinceGauge_;
  std::optional<int> pendingGauge_;
};

}  // namespace tessaly::gui
