/*
 * Declares a Host whose messages are message boxes over a window that SetParent can replace. A
 * null parent leaves the boxes without an owner window.
 */
#pragma once

#include <QWidget>

#include "host/Host.h"

namespace tessaly::gui {

// Messages as message boxes over the given window.
class QtHost final : public Host {
 public:
  explicit QtHost(QWidget* parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget* parent) { parent_ = parent; }
  void ShowError(const std::string& text) override;
  void ShowInformation(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  void ShowWarning(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;

 private:
  QWidget* parent_;
};

}  // namespace tessaly::gui
