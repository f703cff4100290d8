#pragma once

#include <QObject>

class QWidget;

namespace tessaly::gui {

// Opens the program's one help window at the page of a context, making it
// first if no window of the program has it yet.
void ShowHelp(QWidget* from, int context);

// The help context of the window a widget belongs to, or of the part of the
// window that has a page of its own (the component palette inside the main
// window); 0 when it is a window that answers F1 itself.
int HelpContextOf(const QWidget* widget);

// F1 anywhere in the program opens the page of the window it was pressed in.
// Installed once on the application; windows whose context follows their
// active page or tab answer F1 themselves and are let be.
class HelpKey : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tessaly::gui
