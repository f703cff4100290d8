#pragma once

#include <QWidget>

class QButtonGroup;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tessaly::model {
struct ClassInfo;
}

namespace tessaly::gui {

// The component palette: pages of the registered classes ("Net",
// "Continuous", "Design"), a pointer button, one checkable button per class
// with its glyph; checking a button chooses that class for the canvas, the
// pointer chooses none.
class TComponentPalette : public QWidget {
  Q_OBJECT

 public:
  explicit TComponentPalette(QWidget* parent = nullptr);

  const model::ClassInfo* CurrentClass() const { return current_; }
  // Back to the pointer (a right click on the canvas does this).
  void ResetToPointer();
  QToolButton* ButtonFor(const QString& className) const;

 signals:
  void classChosen(const tessaly::model::ClassInfo* info);

 private:
  QTabBar* pages_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QButtonGroup* group_ = nullptr;
  QToolButton* pointer_ = nullptr;
  const model::ClassInfo* current_ = nullptr;
};

// A small picture of the class, drawn from the way its objects look.
QIcon ClassGlyph(const QString& className);

}  // namespace tessaly::gui
