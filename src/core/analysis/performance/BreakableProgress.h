#pragma once

#include <string>

#include "host/Progress.h"

namespace tessaly::performance {

// A window's progress whose stop is the window's Break flag: a stop the
// window's progress reports while events are processed sets the flag.
class BreakableProgress : public Progress {
 public:
  BreakableProgress(Progress& window, bool& breakRequested) : window_(window), break_(breakRequested) {}
  void SetStatus(const std::string& text) override { window_.SetStatus(text); }
  void SetGauge(int percent) override { window_.SetGauge(percent); }
  void ProcessEvents() override {
    window_.ProcessEvents();
    if (window_.StopRequested()) break_ = true;
  }
  bool StopRequested() const override { return break_ || window_.StopRequested(); }

 private:
  Progress& window_;
  bool& break_;
};

}  // namespace tessaly::performance
