/*
 * Throttles the gauge: a step asked for within the dispatch interval of the last shown step is
 * held back, and Flush shows it. ProcessEvents runs the beforeEvents hook before it dispatches.
 */
#include "analysis/WindowProgress.h"

namespace tessaly::gui {

void WindowProgress::SetGauge(int percent) {
  if (sinceGauge_.isValid() && sinceGauge_.elapsed() < kDispatchMilliseconds) {
    pendingGauge_ = percent;
    return;
  }
  pendingGauge_.reset();
  QtProgress::SetGauge(percent);
  sinceGauge_.restart();
}

void WindowProgress::ProcessEvents() {
  if (beforeEvents) beforeEvents();
  QtProgress::ProcessEvents();
}

void WindowProgress::Flush() {
  if (pendingGauge_) QtProgress::SetGauge(*pendingGauge_);
  pendingGauge_.reset();
}

}  // namespace tessaly::gui
