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

#include "model/ClassRegistry.h"

namespace tessaly::gui {
namespace {

constexpr int kGlyph = 24;
const QColor kDiscrete(0, 0, 0xFF), kContinuous(0x40, 0x40, 0x80);

void Arrow(QPainter& p, const QColor& colour, Qt::PenStyle style, int width, bool head) {
  p.setPen(QPen(colour, width, style));
  p.drawLine(3, 20, 19, 4);
  if (!head) return;
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({QPointF(21, 2), QPointF(14, 6), QPointF(18, 10)}));
}

void Circle(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(15, 1, 7, 7));
}

}  // namespace

QIcon ClassGlyph(const QString& name) {
  QPixmap pixmap(kGlyph, kGlyph);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (name == "TclsNodeDiscrete") {
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(10, 10, 4, 4));
  } else if (name == "TclsNodeContinuous") {
    p.setPen(QPen(kContinuous, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(2, 2, 20, 20));
    p.drawEllipse(QRectF(5, 5, 14, 14));
    p.setBrush(QColor(0x8E, 0xC6, 0xC6));
    p.drawChord(QRectF(5, 5, 14, 14), 200 * 16, 140 * 16);
  } else if (name == "TclsTransInstant" || name == "TclsTransTimed") {
    p.fillRect(QRectF(3, name == "TclsTransInstant" ? 11 : 9, 18, name == "TclsTransInstant" ? 3 : 6), kDiscrete);
  } else if (name == "TclsTransContinuous") {
    p.setPen(QPen(kContinuous, 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 8, 18, 8));
  } else if (name == "TclsLinkNormal" || name == "TclsLinkTest") {
    Arrow(p, kDiscrete, name == "TclsLinkTest" ? Qt::DotLine : Qt::SolidLine, 1, true);
  } else if (name == "TclsLinkIngibitor" || name == "TclsLinkIngibitorCounter") {
    Arrow(p, kDiscrete, Qt::SolidLine, 1, name == "TclsLinkIngibitorCounter");
    Circle(p, kDiscrete);
  } else if (name == "TclsLinkContinuous") {
    p.setPen(QPen(kContinuous, 1));
    p.drawLine(2, 18, 18, 2);
    p.drawLine(5, 21, 21, 5);
  } else if (name == "TclsLinkTestContinuous" || name == "TclsLinkFlow") {
    Arrow(p, kContinuous, name == "TclsLinkFlow" ? Qt::SolidLine : Qt::DotLine, name == "TclsLinkFlow" ? 2 : 1, true);
  } else if (name == "TclsLinkIngibitorContinuous" || name == "TclsLinkIngibitorCounterContinuous") {
    Arrow(p, kContinuous, Qt::SolidLine, 1, name == "TclsLinkIngibitorCounterContinuous");
    Circle(p, kContinuous);
  } else if (name == "TclsText") {
    p.setPen(Qt::black);
    p.setFont(QFont("Arial", 12, QFont::Bold));
    p.drawText(pixmap.rect(), Qt::AlignCenter, "T");
  } else if (name == "TclsFrame") {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.drawRect(QRectF(2, 6, 19, 14));
  } else if (name == "TclsLine") {
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(3, 20, 21, 4);
  } else if (name == "TclsEllipse") {
    p.setPen(Qt::black);
    p.setBrush(Qt::yellow);
    p.drawEllipse(QRectF(2, 6, 20, 12));
  } else if (name == "TclsRoundRect") {
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 6, 20, 12), 4, 4);
  } else if (name == "TclsDesignerLink") {
    p.setPen(Qt::black);
    p.drawPolyline(QPolygonF({QPointF(2, 20), QPointF(12, 8), QPointF(22, 14)}));
  } else if (name == "TclsMarker") {
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(8, 8, 8, 8));
  } else {
    // The default glyph of a class without a picture of its own.
    p.setPen(Qt::gray);
    p.drawRect(QRectF(3, 3, 17, 17));
  }
  return QIcon(pixmap);
}

TComponentPalette::TComponentPalette(QWidget* parent) : QWidget(parent) {
  setObjectName("ComponentPalette");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pages_ = new QTabBar(this);
  pages_->setObjectName("tbPages");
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
  connect(pointer_, &QToolButton::clicked, this, [this] {
    ResetToPointer();
    emit classChosen(nullptr);
  });
  connect(left_, &QToolButton::clicked, this, [this] {
    model_.ScrollLeft();
    Layout();
  });
  connect(right_, &QToolButton::clicked, this, [this] {
    model_.ScrollRight();
    Layout();
  });
  connect(pages_, &QTabBar::currentChanged, this, [this](int index) { SelectPage(pages_->tabText(index)); });
  if (pages_->count() > 0) SelectPage(pages_->tabText(0));
}

// The page's classes become the tool buttons, each with its glyph and hint.
void TComponentPalette::SelectPage(const QString& page) {
  // A page chosen by program shows its tab too.
  for (int i = 0; i < pages_->count(); ++i) {
    if (pages_->tabText(i) == page && pages_->currentIndex() != i) {
      const QSignalBlocker quiet(pages_);
      pages_->setCurrentIndex(i);
    }
  }
  for (QToolButton* tool : tools_) delete tool;
  tools_.clear();
  model_.SelectPage(page.toStdString());
  for (int i = 0; i < model_.ButtonCount(); ++i) {
    const QString name = QString::fromStdString(model_.ButtonClass(i)->name);
    auto* tool = new QToolButton(strip_);
    tool->setObjectName("bt" + name);
    tool->setToolTip(QString::fromStdString(model_.Hint(i)));
    tool->setIcon(ClassGlyph(name));
    tool->setIconSize(QSize(kGlyph, kGlyph));
    tool->setCheckable(true);
    tool->setAutoRaise(true);
    connect(tool, &QToolButton::clicked, this, [this, i] {
      if (model_.Click(i)) emit classChosen(model_.CurrentClass());
      ShowDown();
    });
    tools_.push_back(tool);
  }
  ShowDown();
  Layout();
  emit classChosen(nullptr);
}

void TComponentPalette::ResetToPointer() {
  model_.ResetToPointer();
  ShowDown();
}

// Exactly one button is down: the current one.
void TComponentPalette::ShowDown() {
  pointer_->setChecked(model_.Current() < 0);
  for (int i = 0; i < static_cast<int>(tools_.size()); ++i) tools_[static_cast<std::size_t>(i)]->setChecked(i == model_.Current());
}

void TComponentPalette::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TComponentPalette::Layout() {
  model_.SetWidth(strip_->width());
  const int w = model_.ButtonWidth(), h = model_.ButtonHeight();
  pointer_->setGeometry(model_.PointerLeft(), 0, w, h);
  left_->setGeometry(model_.LeftScrollLeft(), 0, 12, h);
  right_->setGeometry(model_.RightScrollLeft(), 0, 12, h);
  left_->setEnabled(model_.LeftEnabled());
  right_->setEnabled(model_.RightEnabled());
  // Buttons made after the palette was shown start hidden; those scrolled
  // away stay hidden.
  for (int i = 0; i < static_cast<int>(tools_.size()); ++i) {
    QToolButton* tool = tools_[static_cast<std::size_t>(i)];
    tool->setGeometry(model_.ButtonLeft(i), 0, w, h);
    tool->setVisible(model_.ButtonLeft(i) >= 0);
  }
}

QToolButton* TComponentPalette::ButtonFor(const QString& className) const {
  return findChild<QToolButton*>("bt" + className);
}

}  // namespace tessaly::gui
