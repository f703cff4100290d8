/*
 * Draws the samples browser's icons at run time. Draw gives each glyph a transparent 16 by 16
 * pixmap with antialiasing and turns the result into an icon. Each glyph function supplies only
 * its strokes, in dark ink on white paper, with a separate cover colour for the shut book.
 */
#include "app/SamplesGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace tessaly::gui {
namespace {

constexpr int kGlyphSize = 16;
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kCover(150, 45, 40);

QIcon Draw(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kGlyphSize, kGlyphSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  // The painter is ended before the pixmap is handed to the icon, so every stroke is complete in
  // the copy it keeps.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon FileGlyph() {
  return Draw([](QPainter& painter) {
    QPainterPath sheet;
    // Half-pixel coordinates centre the one-pixel pen on whole pixels, so the outline stays sharp
    // despite antialiasing.
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(13.5, 5.5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    painter.setPen(kInk);
    painter.setBrush(kPaper);
    painter.drawPath(sheet);
    painter.drawPolyline(QPolygonF{{9.5, 1.5}, {9.5, 5.5}, {13.5, 5.5}});
    // A few lines of text on the sheet.
    painter.setPen(QColor(120, 120, 120));
    for (double y : {8.5, 10.5, 12.5}) painter.drawLine(QPointF(5.5, y), QPointF(11.5, y));
  });
}

QIcon BookOpenGlyph() {
  return Draw([](QPainter& painter) {
    painter.setPen(kInk);
    painter.setBrush(kPaper);
    // Two pages meeting at the spine, each with a slight curve.
    QPainterPath left, right;
    left.moveTo(8, 4);
    left.quadTo(4.5, 2, 1, 3.5);
    left.lineTo(1, 13.5);
    left.quadTo(4.5, 12, 8, 14);
    left.closeSubpath();
    right.moveTo(8, 4);
    right.quadTo(11.5, 2, 15, 3.5);
    right.lineTo(15, 13.5);
    right.quadTo(11.5, 12, 8, 14);
    right.closeSubpath();
    painter.drawPath(left);
    painter.drawPath(right);
    painter.setPen(QColor(120, 120, 120));
    for (double y : {6.5, 8.5, 10.5}) {
      painter.drawLine(QPointF(2.5, y), QPointF(6.5, y));
      painter.drawLine(QPointF(9.5, y), QPointF(13.5, y));
    }
  });
}

QIcon BookClosedGlyph() {
  return Draw([](QPainter& painter) {
    painter.setPen(kInk);
    // The pages' edge below the cover, then the cover and its spine.
    painter.setBrush(kPaper);
    painter.drawRect(QRectF(4.5, 2.5, 9, 12));
    painter.setBrush(kCover);
    // The cover sits one pixel up and left of the pages rectangle, so the pages' edge shows along
    // the right and bottom.
    painter.drawRect(QRectF(3.5, 1.5, 9, 12));
    painter.drawLine(QPointF(5.5, 1.5), QPointF(5.5, 13.5));
  });
}

}  // namespace tessaly::gui
