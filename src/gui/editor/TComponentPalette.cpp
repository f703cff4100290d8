/*
 * Builds the component palette's widgets around a PaletteModel, which owns all the state: the
 * current page, the chosen button and the scroll position. Each user action calls the model first,
 * then ShowDown to check the model's current button, and Layout to place buttons at the positions
 * the model computes for the strip's width. Switching pages deletes and recreates the tool
 * buttons, draws each glyph through QtCanvas, and emits classChosen(nullptr). The pointer emits
 * classChosen(nullptr), and a tool button emits its class when the model accepts the click.
 */
#include "editor/TComponentPalette.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QTabBar>
#include <QToolButton>

#include "editor/QtCanvas.h"
#include "model/ClassRegistry.h"
#include "model/PaletteGlyphs.h"

namespace tessaly::gui {

// The painter is ended before the QIcon is made, so the pixmap holds the finished glyph.
QIcon ClassGlyph(const QString& name) {
  QPixmap pixmap(model::kGlyphSize, model::kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QtCanvas canvas(painter);
  model::PaintClassGlyph(canvas, name.toStdString());
  painter.end();
  return QIcon(pixmap);
}

TComponentPalette::TComponentPalette(QWidget* parent) : QWidget(parent) {
  setObjectName("ComponentPalette");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pages_ = new QTabBar(this);
  pages_->setObjectName("tbPages");
  // One tab is made for each page the model reports, in that order.
  for (const std::string& page : model::PaletteModel::Pages()) pages_->addTab(QString::fromStdString(page));
  strip_ = new QWidget(this);
  strip_->setMinimumWidth(12 * model_.ButtonWidth());  // room for the longest page
  strip_->setFixedHeight(model_.ButtonHeight());
  layout->addWidget(pages_);
  layout->addWidget(strip_);
  auto button = [this](const char* name, const QString& text) {
    auto* b = new QToolButton(strip_);
    b->setObjectName(name);
    b->setText(text);
    b->setAutoRaise(true);
    return b;
  };
  pointer_ = button("btPointer", "↖");
  pointer_->setToolTip("Pointer");
  pointer_->setCheckable(true);
  left_ = button("btScrollLeft", "‹");
  right_ = button("btScrollRight", "›");
  // The pointer resets the model and tells listeners that no class is chosen.
  connect(pointer_, &QToolButton::clicked, this, [this] {
    ResetToPointer();
    emit classChosen(nullptr);
  });
  // Scrolling only moves the model's offset, so Layout must run afterwards to reposition and
  // re-enable the buttons.
  connect(left_, &QToolButton::clicked, this, [this] {
    model_.ScrollLeft();
    Layout();
  });
  connect(right_, &QToolButton::clicked, this, [this] {
    model_.ScrollRight();
    Layout();
  });
  connect(pages_, &QTabBar::currentChanged, this, [this](int index) { SelectPage(pages_->tabText(index)); });
  // This first selection also emits classChosen(nullptr), but it happens inside the constructor,
  // before any outside connection can exist.
  if (pages_->count() > 0) SelectPage(pages_->tabText(0));
}

// The page's classes become the tool buttons, each with its glyph and hint.
void TComponentPalette::SelectPage(const QString& page) {
  // A page chosen by program shows its tab too.
  for (int i = 0; i < pages_->count(); ++i) {
    if (pages_->tabText(i) == page && pages_->currentIndex() != i) {
      // The blocker stops currentChanged from calling SelectPage again while the tab is set.
      const QSignalBlocker quiet(pages_);
      pages_->setCurrentIndex(i);
    }
  }
  // The old buttons are deleted outright, and their click connections go with them.
  for (QToolButton* tool : tools_) delete tool;
  tools_.clear();
  model_.SelectPage(page.toStdString());
  for (int i = 0; i < model_.ButtonCount(); ++i) {
    const QString name = QString::fromStdString(model_.ButtonClass(i)->name);
    auto* tool = new QToolButton(strip_);
    tool->setObjectName("bt" + name);
    tool->setToolTip(QString::fromStdString(model_.Hint(i)));
    tool->setIcon(ClassGlyph(name));
    tool->setIconSize(QSize(model::kGlyphSize, model::kGlyphSize));
    tool->setCheckable(true);
    tool->setAutoRaise(true);
    // The index is captured by value, so each button refers to its position on this page. ShowDown
    // runs even when the model refuses the click, because a checkable button has already toggled
    // its own state.
    connect(tool, &QToolButton::clicked, this, [this, i] {
      if (model_.Click(i)) emit classChosen(model_.CurrentClass());
      ShowDown();
    });
    tools_.push_back(tool);
  }
  ShowDown();
  Layout();
  // A page change always leaves the pointer current, so listeners learn that no class is chosen.
  emit classChosen(nullptr);
}

// Unlike a click on the pointer, this emits no classChosen.
void TComponentPalette::ResetToPointer() {
  model_.ResetToPointer();
  ShowDown();
}

// Exactly one button is down: the current one.
void TComponentPalette::ShowDown() {
  // A negative Current() means the pointer is the button that is down.
  pointer_->setChecked(model_.Current() < 0);
  for (int i = 0; i < static_cast<int>(tools_.size()); ++i) tools_[static_cast<std::size_t>(i)]->setChecked(i == model_.Current());
}

void TComponentPalette::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TComponentPalette::Layout() {
  // The model must learn the strip's current width before any of its positions are read.
  model_.SetWidth(strip_->width());
  const int w = model_.ButtonWidth(), h = model_.ButtonHeight();
  pointer_->setGeometry(model_.PointerLeft(), 0, w, h);
  // Both scroll buttons are fixed at 12 pixels wide, matching the 12 button widths reserved in the
  // constructor.
  left_->setGeometry(model_.LeftScrollLeft(), 0, 12, h);
  right_->setGeometry(model_.RightScrollLeft(), 0, 12, h);
  left_->setEnabled(model_.LeftEnabled());
  right_->setEnabled(model_.RightEnabled());
  // Buttons made after the palette was shown start hidden; those scrolled
  // away stay hidden.
  for (int i = 0; i < static_cast<int>(tools_.size()); ++i) {
    QToolButton* tool = tools_[static_cast<std::size_t>(i)];
    tool->setGeometry(model_.ButtonLeft(i), 0, w, h);
    // The model gives a negative left for a button scrolled out of view.
    tool->setVisible(model_.ButtonLeft(i) >= 0);
  }
}

QToolButton* TComponentPalette::ButtonFor(const QString& className) const {
  // Finds a button by the "bt" + class object name given in SelectPage; it returns nullptr when no
  // such child exists.
  return findChild<QToolButton*>("bt" + className);
}

}  // namespace tessaly::gui
