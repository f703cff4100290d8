/*
 * Gives the host's messages as standard modal message boxes over the window set as parent, each
 * titled by its kind. The questions turn the button pressed into a boolean or an Answer.
 */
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

void QtHost::ShowWarning(const std::string& text) {
  QMessageBox::warning(parent_, "Warning", QString::fromStdString(text));
}

Host::Answer QtHost::AskYesNoCancel(const std::string& text) {
  switch (QMessageBox::question(parent_, "Confirm", QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    // Any other result, Cancel included, counts as Cancel.
    default:
      return Answer::Cancel;
  }
}

}  // namespace tessaly::gui
