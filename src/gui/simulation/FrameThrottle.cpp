/*
 * Replaces the caller's callback with Request, which passes a call on at once after a full frame,
 * or else schedules one late call for that frame's end.
 */
#include "simulation/FrameThrottle.h"

namespace tessaly::gui {

FrameThrottle::FrameThrottle(std::function<void()>& callback) : callback_(callback), passedOn_(callback) {
  late_.setSingleShot(true);
  QObject::connect(&late_, &QTimer::timeout, [this] { PassOn(); });
  callback_ = [this] { Request(); };
}

FrameThrottle::~FrameThrottle() {
  callback_ = passedOn_;
  // A call still waiting on the timer is passed on now, before the timer goes with the throttle.
  if (late_.isActive() && passedOn_) passedOn_();
}

void FrameThrottle::Request() {
  if (!sinceLast_.isValid() || sinceLast_.elapsed() >= kFrameMilliseconds) {
    PassOn();
    return;
  }
  if (!late_.isActive()) late_.start(static_cast<int>(kFrameMilliseconds - sinceLast_.elapsed()));
}

void FrameThrottle::PassOn() {
  late_.stop();
  sinceLast_.start();
  if (passedOn_) passedOn_();
}

}  // namespace tessaly::gui
