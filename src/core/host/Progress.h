#pragma once

#include <string>

namespace tessaly {

// How a long computation shows where it is and learns that the user wants it
// to stop. The editor repaints a status label and a gauge and dispatches
// pending window events in ProcessEvents (throttled, so that calling it per
// marking costs nothing measurable); the command line and tests show nothing.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetStatus(const std::string& text) { (void)text; }
  // 0 to 100.
  virtual void SetGauge(int percent) { (void)percent; }
  // Lets the user act: this is where a Stop press arrives.
  virtual void ProcessEvents() {}
  virtual bool StopRequested() const { return false; }
};

// Progress that records what it was shown and stops when asked to after a
// given number of event dispatches (tests).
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
