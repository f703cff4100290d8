#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace tessaly::gui {

// A push button that screen readers and tests find by its caption and its
// object name, and that leaves Enter to the window's default button.
QPushButton* NamedButton(const QString& caption, const char* objectName, QWidget* parent = nullptr);

}  // namespace tessaly::gui
