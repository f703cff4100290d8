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

}  // namespace tessaly
