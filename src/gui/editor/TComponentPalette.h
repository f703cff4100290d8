#pragma once

#include <QWidget>
#include <vector>

#include "model/PaletteModel.h"

class QTabBar;
class QToolButton;

namespace tessaly::model {
struct ClassInfo;
}

namespace tessaly::gui {

// The component palette: a tab per page of the registry ("Net",
// "Continuous", "Design") above a row of the page's tool buttons, laid out
// by the palette model: the pointer at the left, scroll buttons around the
// visible tool buttons. Exactly one button is down; a tool button chooses
// its class for the canvas, the pointer chooses none.
class TComponentPalette : public QWidget {
  Q_OBJECT

 public:
  explicit TComponentPalette(QWidget* parent = nullptr);

  const model::ClassInfo* CurrentClass() const { return model_.CurrentClass(); }
  void SelectPage(const QString& page);
  // Back to the pointer (a right click on the canvas does this).
  void ResetToPointer();
  QToolButton* ButtonFor(const QString& className) const;
  const model::PaletteModel& Model() const { return model_; }

 signals:
  void classChosen(const tessaly::model::ClassInfo* info);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void ShowDown();

  model::PaletteModel model_;
  QTabBar* pages_ = nullptr;
  QWidget* strip_ = nullptr;
  QToolButton* pointer_ = nullptr;
  QToolButton* left_ = nullptr;
  QToolButton* right_ = nullptr;
  std::vector<QToolButton*> tools_;
};

// A small picture of the class, drawn from the way its objects look; a
// class without one gets the default glyph.
QIcon ClassGlyph(const QString& className);

}  // namespace tessaly::gui
