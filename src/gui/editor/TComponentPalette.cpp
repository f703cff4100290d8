#include "editor/TComponentPalette.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStackedWidget>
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
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  pointer_ = new QToolButton(this);
  pointer_->setObjectName("btPointer");
  pointer_->setText("↖");
  pointer_->setToolTip("Pointer");
  pointer_->setCheckable(true);
  pointer_->setChecked(true);
  group_ = new QButtonGroup(this);
  group_->setExclusive(true);
  group_->addButton(pointer_);
  auto* column = new QVBoxLayout;
  pages_ = new QTabBar(this);
  pages_->setObjectName("tbPages");
  stack_ = new QStackedWidget(this);
  column->addWidget(pages_);
  column->addWidget(stack_);
  layout->addWidget(pointer_);
  layout->addLayout(column, 1);
  const auto& registry = model::ClassRegistry::Instance();
  for (const std::string& page : registry.Pages()) {
    auto* holder = new QWidget(stack_);
    auto* buttons = new QHBoxLayout(holder);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (const model::ClassInfo& info : registry.Entries()) {
      if (info.page != page) continue;
      auto* button = new QToolButton(holder);
      const QString name = QString::fromStdString(info.name);
      button->setObjectName("bt" + name);
      button->setToolTip(name);
      button->setIcon(ClassGlyph(name));
      button->setIconSize(QSize(kGlyph, kGlyph));
      button->setCheckable(true);
      group_->addButton(button);
      const model::ClassInfo* chosen = &info;
      connect(button, &QToolButton::toggled, this, [this, chosen](bool on) {
        if (!on) return;
        current_ = chosen;
        emit classChosen(chosen);
      });
      buttons->addWidget(button);
    }
    buttons->addStretch(1);
    pages_->addTab(QString::fromStdString(page));
    stack_->addWidget(holder);
  }
  connect(pages_, &QTabBar::currentChanged, stack_, &QStackedWidget::setCurrentIndex);
  connect(pointer_, &QToolButton::toggled, this, [this](bool on) {
    if (!on) return;
    current_ = nullptr;
    emit classChosen(nullptr);
  });
}

void TComponentPalette::ResetToPointer() { pointer_->setChecked(true); }

QToolButton* TComponentPalette::ButtonFor(const QString& className) const {
  return findChild<QToolButton*>("bt" + className);
}

}  // namespace tessaly::gui
