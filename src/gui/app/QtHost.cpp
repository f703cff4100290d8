#include "app/QtHost.h"

#include <QMessageBox>

namespace tessaly::gui {

void QtHost::ShowError(const std::string& text) {
  QMessageBox::critical(parent_, "Error", QString::fromStdString(text));
}

void QtHost::ShowInformation(const std::string& text) {
  QMessageBox::information(parent_, "Information", QString::fromStdString(text));
}

bool QtHost::Confirm(const std::string& text) {
  return QMessageBox::question(parent_, "Confirm", QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

}  // namespace tessaly::gui
