/*
 * Turns the toolkit-neutral drawing calls of graphics::Canvas into QPainter calls. The pen, brush
 * and font state lives in the borrowed painter, except the text colour, which is kept apart so
 * that text can be drawn in the font's colour without disturbing the pen used for lines. Colours
 * are unpacked from 0x00BBGGRR, pen and brush styles are mapped by small switches, and regions are
 * filled as lists of rectangles. QtTextMeasurer reuses the same font conversion and rounds sizes
 * up to whole pixels.
 */
#include "editor/QtCanvas.h"

#include <QPolygonF>

namespace tessaly::gui {
namespace {

// Any style not listed, including the solid one, draws a solid line.
Qt::PenStyle PenStyle(int style) {
  switch (style) {
    case graphics::psDash: return Qt::DashLine;
    case graphics::psDot: return Qt::DotLine;
    case graphics::psDashDot: return Qt::DashDotLine;
    case graphics::psDashDotDot: return Qt::DashDotDotLine;
    case graphics::psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

// Any style not listed, including the solid one, gives a solid fill.
Qt::BrushStyle BrushStyle(int style) {
  switch (style) {
    case graphics::bsClear: return Qt::NoBrush;
    case graphics::bsHorizontal: return Qt::HorPattern;
    case graphics::bsVertical: return Qt::VerPattern;
    case graphics::bsFDiagonal: return Qt::BDiagPattern;  // rising to the right
    case graphics::bsBDiagonal: return Qt::FDiagPattern;
    case graphics::bsCross: return Qt::CrossPattern;
    case graphics::bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// The box is given by its edges, so the width is right minus left; no normalising is done for
// reversed edges.
QRectF ToRect(const graphics::RectF& box) { return QRectF(QPointF(box.left, box.top), QPointF(box.right, box.bottom)); }

QPolygonF ToPolygon(const std::vector<graphics::PointF>& points) {
  QPolygonF polygon;
  for (const graphics::PointF& p : points) polygon << QPointF(p.x, p.y);
  return polygon;
}

}  // namespace

// The low byte is red. For example, 0x00336699 gives red 0x99, green 0x66 and blue 0x33; the top
// byte is ignored.
QColor ToQColor(graphics::Colour colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

QFont ToQFont(const graphics::Font& font) {
  QFont qfont(QString::fromStdString(font.name));
  // A zero or negative size becomes 1 point, because QFont needs a positive point size.
  qfont.setPointSizeF(font.size > 0 ? font.size : 1);
  // Each style flag is a separate bit, so any mix of bold, italic, underline and strike-out
  // carries over.
  qfont.setBold((font.style & graphics::fsBold) != 0);
  qfont.setItalic((font.style & graphics::fsItalic) != 0);
  qfont.setUnderline((font.style & graphics::fsUnderline) != 0);
  qfont.setStrikeOut((font.style & graphics::fsStrikeOut) != 0);
  return qfont;
}

QtCanvas::QtCanvas(QPainter& painter) : painter_(painter) {}

void QtCanvas::SetPen(const graphics::Pen& pen) {
  QPen qpen(ToQColor(pen.color));
  // A width of 0 or less is drawn as 1 pixel wide.
  qpen.setWidth(std::max(pen.width, 1));
  qpen.setStyle(PenStyle(pen.style));
  painter_.setPen(qpen);
}

void QtCanvas::SetBrush(const graphics::Brush& brush) {
  painter_.setBrush(QBrush(ToQColor(brush.color), BrushStyle(brush.style)));
}

void QtCanvas::SetFont(const graphics::Font& font) {
  painter_.setFont(ToQFont(font));
  // The font's colour is only stored here; Text applies it to each string it draws.
  textColour_ = font.color;
}

void QtCanvas::Line(graphics::PointF from, graphics::PointF to) {
  painter_.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

// The points are copied into a QPolygonF on every call.
void QtCanvas::Polyline(const std::vector<graphics::PointF>& points) { painter_.drawPolyline(ToPolygon(points)); }
void QtCanvas::Polygon(const std::vector<graphics::PointF>& points) { painter_.drawPolygon(ToPolygon(points)); }
void QtCanvas::Ellipse(const graphics::RectF& box) { painter_.drawEllipse(ToRect(box)); }
void QtCanvas::Rectangle(const graphics::RectF& box) { painter_.drawRect(ToRect(box)); }

void QtCanvas::RoundRect(const graphics::RectF& box, double cornerWidth, double cornerHeight) {
  // Qt takes corner radii and the canvas takes corner sizes, so both are halved: corners of 20 by
  // 10 give radii of 10 and 5.
  painter_.drawRoundedRect(ToRect(box), cornerWidth / 2, cornerHeight / 2);
}

void QtCanvas::FillSpans(const std::vector<graphics::RectF>& spans, const graphics::Brush& brush) {
  const QBrush qbrush(ToQColor(brush.color), BrushStyle(brush.style));
  // fillRect paints with the given brush only, so the painter's current pen and brush are left as
  // they were.
  for (const graphics::RectF& span : spans) painter_.fillRect(ToRect(span), qbrush);
}

void QtCanvas::FillRegion(const graphics::Region& region, const graphics::Brush& brush) {
  FillSpans(graphics::RegionSpans(region), brush);
}

// The frame is drawn as the rectangles that RegionFrameSpans derives from the region and the
// width, filled like any region.
void QtCanvas::FrameRegion(const graphics::Region& region, const graphics::Brush& brush, int width) {
  FillSpans(graphics::RegionFrameSpans(region, width), brush);
}

void QtCanvas::Text(graphics::PointF topLeft, const std::string& text) {
  // The pen is saved and restored so that later lines keep their own colour after the text colour
  // has been used.
  const QPen pen = painter_.pen();
  painter_.setPen(ToQColor(textColour_));
  const QFontMetricsF metrics(painter_.font());
  // drawText places the baseline at the given point, so adding the ascent puts the top of the text
  // at topLeft.y.
  painter_.drawText(QPointF(topLeft.x, topLeft.y + metrics.ascent()), QString::fromStdString(text));
  painter_.setPen(pen);
}

graphics::TextExtent QtCanvas::TextSize(const std::string& text) const {
  const QFontMetricsF metrics(painter_.font());
  // The sizes are fractional and use the painter's current font. Measure, by contrast, rounds up
  // and takes the font as an argument.
  return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
}

graphics::TextExtent QtTextMeasurer::Measure(const graphics::Font& font, std::string_view text) const {
  const QFontMetricsF metrics(ToQFont(font));
  // The length is passed explicitly because a string_view need not end in a null.
  return {std::ceil(metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())))),
          std::ceil(metrics.height())};
}

}  // namespace tessaly::gui
