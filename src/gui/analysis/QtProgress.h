#pragma once

#include <QElapsedTimer>

#include "host/Progress.h"

class QLabel;
class QProgressBar;

namespace tessaly::gui {

// A long computation's progress in a window: its status label and gauge, and
// a Stop flag set by the window's Stop button. ProcessEvents lets the window
// repaint and hear Stop, but dispatches at most once per kDispatchMilliseconds
// so that calling it for every step of the work costs next to nothing.
class QtProgress : public Progress {
 public:
  static constexpr int kDispatchMilliseconds = 20;

  QtProgress();
  // The widgets it shows in; either may be absent (a window driven without
  // being shown has none).
  void ShowIn(QLabel* status, QProgressBar* gauge);

  void SetStatus(const std::string& text) override;
  void SetGauge(int percent) override;
  void ProcessEvents() override;
  bool StopRequested() const override { return stopRequested_; }

  // Stop pressed; cleared when the next piece of work starts.
  void RequestStop() { stopRequested_ = true; }
  void ClearStop() { stopRequested_ = false; }

 private:
  QLabel* status_ = nullptr;
  QProgressBar* gauge_ = nullptr;
  QElapsedTimer sinceDispatch_;
  bool stopRequested_ = false;
};

}  // namespace tessaly::gui
