#pragma once

// Acting on modal windows from a test: a modal window runs its own event
// loop, so the test's next line only runs after it has closed. These poll
// from a timer while that loop runs.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <utility>

// Acts once on the next modal window of type W when it comes up (a message
// box raised in the middle of a step may come several events later).
template <class W>
class OnNextModal {
 public:
  explicit OnNextModal(std::function<void(W&)> act) : act_(std::move(act)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* window = qobject_cast<W*>(QApplication::activeModalWidget())) {
        timer_.stop();
        seen = true;
        act_(*window);
      }
    });
    timer_.start();
  }
  bool seen = false;

 private:
  std::function<void(W&)> act_;
  QTimer timer_;
};

// Calls `act` on the window in front every few milliseconds while the test
// waits in a modal loop; stops when it answers true.
class ModalDriver {
 public:
  explicit ModalDriver(std::function<bool(QWidget*)> act) : act_(std::move(act)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* front = QApplication::activeModalWidget(); front != nullptr && act_(front)) timer_.stop();
    });
    timer_.start(10);
  }

 private:
  std::function<bool(QWidget*)> act_;
  QTimer timer_;
};
