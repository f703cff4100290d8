#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

namespace tessaly::gui {

// Passes the calls of a callback on at most once per display frame. A run at
// full speed refreshes the document a hundred times per step, far more often
// than a screen shows or a reader follows; the last call is always passed on,
// at most a frame later, so what the callback shows ends at the latest
// state. The callback is put back as it was when the throttle goes.
class FrameThrottle {
 public:
  explicit FrameThrottle(std::function<void()>& callback);
  ~FrameThrottle();
  FrameThrottle(const FrameThrottle&) = delete;
  FrameThrottle& operator=(const FrameThrottle&) = delete;

  static constexpr int kFrameMilliseconds = 16;

 private:
  void Request();
  void PassOn();

  std::function<void()>& callback_;
  std::function<void()> passedOn_;
  QElapsedTimer sinceLast_;
  QTimer late_;
};

}  // namespace tessaly::gui
