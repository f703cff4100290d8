#pragma once

#include <string>

#include "host/Progress.h"

namespace tessaly {

// Progress that records what it was shown and stops when asked to after a
// given number of event dispatches.
class RecordingProgress : public Progress {
 public:
  void SetStatus(const std::string& text) override { status = text; }
  void SetGauge(int percent) override { gauge = percent; }
  void ProcessEvents() override {
    ++dispatches;
    if (stopAfterDispatches >= 0 && dispatches >= stopAfterDispatches) stop = true;
  }
  bool StopRequested() const override { return stop; }

  std::string status;
  int gauge = 0;
  long long dispatches = 0;
  long long stopAfterDispatches = -1;  // never
  bool stop = false;
};

}  // namespace tessaly
