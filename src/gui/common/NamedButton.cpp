#include "common/NamedButton.h"

#include <QPushButton>

namespace tessaly::gui {

QPushButton* NamedButton(const QString& caption, const char* objectName, QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(objectName);
  // Some captions carry a trailing blank ("Formula "); a reader says none.
  button->setAccessibleName(caption.trimmed());
  button->setAutoDefault(false);
  return button;
}

}  // namespace tessaly::gui
