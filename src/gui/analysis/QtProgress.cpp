#include "analysis/QtProgress.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

namespace tessaly::gui {

QtProgress::QtProgress() = default;

void QtProgress::ShowIn(QLabel* status, QProgressBar* gauge) {
  status_ = status;
  gauge_ = gauge;
}

// The label is repainted at once: a phase that runs without dispatching
// events would otherwise show its text only after it is over.
void QtProgress::SetStatus(const std::string& text) {
  if (status_ == nullptr) return;
  status_->setText(QString::fromStdString(text));
  if (status_->isVisible()) status_->repaint();
}

void QtProgress::SetGauge(int percent) {
  if (gauge_ != nullptr && gauge_->value() != percent) gauge_->setValue(percent);
}

// The first call dispatches at once, so that even short work hears a Stop
// or a close pressed just before it.
void QtProgress::ProcessEvents() {
  if (sinceDispatch_.isValid() && sinceDispatch_.elapsed() < kDispatchMilliseconds) return;
  QCoreApplication::processEvents();
  sinceDispatch_.restart();
}

}  // namespace tessaly::gui
