/*
 * Paints the palette's small picture of a class by looking the class name up in a table of name
 * and painter pairs and running the painter found, or a grey outlined square when the name is not
 * listed. Each painter sets its own pen, brush or font before drawing on the 24-pixel square, so
 * none depends on what an earlier painter left on the canvas. Arcs share one rising line with an
 * optional head and an optional circle; places, transitions and annotations draw their own shapes.
 */
#include "model/PaletteGlyphs.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "graphics/Canvas.h"
#include "model/NetColours.h"

namespace tessaly::model {
namespace {

using graphics::Brush;
using graphics::Canvas;
using graphics::Colour;
using graphics::Pen;
using graphics::PointF;

constexpr Colour kYellow = 0x00FFFF;
constexpr Colour kGrey = 0xA4A0A0;
constexpr Brush kNoBrush{graphics::bsClear, graphics::kWhite};

// The brush for filled shapes; every fill in this file goes through it or through kNoBrush.
Brush Solid(Colour colour) { return {graphics::bsSolid, colour}; }

// An arc rising from the lower left to the upper right, with its head.
void Arrow(Canvas& canvas, Colour colour, int penStyle, int width, bool head) {
  // The line runs from (3, 20) to (19, 4); the head's tip at (21, 2) lies just past the line's
  // end, so the triangle covers that end.
  canvas.SetPen(Pen{penStyle, colour, width});
  canvas.Line({3, 20}, {19, 4});
  if (!head) return;
  // The head is filled in the line's colour. The brush stays set after the call, which is harmless
  // because every painter sets its own.
  canvas.SetBrush(Solid(colour));
  canvas.Polygon({{21, 2}, {14, 6}, {18, 10}});
}

// The small circle at the end of an inhibitor arc.
void InhibitorCircle(Canvas& canvas, Colour colour) {
  canvas.SetPen(Pen{graphics::psSolid, colour, 1});
  // The white fill hides the line's end under the circle, so this must be drawn after Arrow; its
  // box is centred at (18.5, 4.5), next to the line's end at (19, 4).
  canvas.SetBrush(Solid(graphics::kWhite));
  canvas.Ellipse({15, 1, 22, 8});
}

// The part of the circle `box` below the chord between two angles (degrees,
// counter-clockwise from three o'clock), as a polygon.
std::vector<PointF> Chord(graphics::RectF box, double fromDegrees, double spanDegrees) {
  // The canvas's y grows downwards, so the sine is subtracted. For the box {5, 5, 19, 19} the
  // centre is (12, 12) and both radii are 7; at 200 degrees the first point is about (5.4, 14.4).
  const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  const double rx = (box.right - box.left) / 2, ry = (box.bottom - box.top) / 2;
  // 28 steps give 29 points. The polygon closes from the last point back to the first, and that
  // closing edge is the chord.
  constexpr int kSteps = 28;
  std::vector<PointF> points;
  for (int i = 0; i <= kSteps; ++i) {
    const double a = (fromDegrees + spanDegrees * i / kSteps) * std::numbers::pi / 180;
    points.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return points;
}

void DiscretePlace(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 2});
  canvas.SetBrush(Solid(graphics::kWhite));
  canvas.Ellipse({3, 3, 21, 21});
  // The black dot is drawn after the white circle, so it lies on top of the fill.
  canvas.SetBrush(Solid(graphics::kBlack));
  canvas.Ellipse({10, 10, 14, 14});
}

void ContinuousPlace(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, kContinuousColour, 1});
  canvas.SetBrush(Solid(graphics::kWhite));
  canvas.Ellipse({2, 2, 22, 22});
  // The inner ring is drawn after the outer one. The level shape then fills the bottom of the
  // inner ring: from 200 to 340 degrees the sine is negative, so every point lies below the
  // centre.
  canvas.Ellipse({5, 5, 19, 19});
  canvas.SetBrush(Solid(kLevelFill));
  canvas.Polygon(Chord({5, 5, 19, 19}, 200, 140));
}

void Bar(Canvas& canvas, graphics::RectF box) {
  // The clear pen leaves the rectangle as fill only, with no outline.
  canvas.SetPen(Pen{graphics::psClear, kDiscreteColour, 1});
  canvas.SetBrush(Solid(kDiscreteColour));
  canvas.Rectangle(box);
}

// The two transitions differ only in bar height: 3 pixels (11 to 14) against 6 (9 to 15).
void InstantaneousTransition(Canvas& canvas) { Bar(canvas, {3, 11, 21, 14}); }
void TimedTransition(Canvas& canvas) { Bar(canvas, {3, 9, 21, 15}); }

void ContinuousTransition(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, kContinuousColour, 2});
  canvas.SetBrush(Solid(graphics::kWhite));
  canvas.Rectangle({3, 8, 21, 16});
}

// The two arcs differ only in pen style; FlowArc below uses a 2-pixel pen instead.
void NormalArc(Canvas& canvas) { Arrow(canvas, kDiscreteColour, graphics::psSolid, 1, true); }
void TestArc(Canvas& canvas) { Arrow(canvas, kDiscreteColour, graphics::psDot, 1, true); }

void InhibitorArc(Canvas& canvas) {
  Arrow(canvas, kDiscreteColour, graphics::psSolid, 1, false);
  InhibitorCircle(canvas, kDiscreteColour);
}

void CountingInhibitorArc(Canvas& canvas) {
  // Unlike InhibitorArc this keeps the head, and the circle, drawn afterwards, overlaps the head.
  Arrow(canvas, kDiscreteColour, graphics::psSolid, 1, true);
  InhibitorCircle(canvas, kDiscreteColour);
}

void ContinuousArc(Canvas& canvas) {
  // Two parallel lines with no head.
  canvas.SetPen(Pen{graphics::psSolid, kContinuousColour, 1});
  canvas.Line({2, 18}, {18, 2});
  canvas.Line({5, 21}, {21, 5});
}

void ContinuousTestArc(Canvas& canvas) { Arrow(canvas, kContinuousColour, graphics::psDot, 1, true); }
void FlowArc(Canvas& canvas) { Arrow(canvas, kContinuousColour, graphics::psSolid, 2, true); }

void ContinuousInhibitorArc(Canvas& canvas) {
  Arrow(canvas, kContinuousColour, graphics::psSolid, 1, false);
  InhibitorCircle(canvas, kContinuousColour);
}

void ContinuousCountingInhibitorArc(Canvas& canvas) {
  Arrow(canvas, kContinuousColour, graphics::psSolid, 1, true);
  InhibitorCircle(canvas, kContinuousColour);
}

void TextAnnotation(Canvas& canvas) {
  canvas.SetFont(graphics::Font{"Arial", 12, graphics::kBlack, graphics::fsBold});
  const graphics::TextExtent size = canvas.TextSize("T");
  // The text is centred from its measured size: a "T" 8 pixels wide and 14 high would be drawn at
  // (8, 5).
  canvas.Text({(kGlyphSize - size.width) / 2, (kGlyphSize - size.height) / 2}, "T");
}

void Frame(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psDash, graphics::kBlack, 1});
  // The clear brush leaves only the dashed outline.
  canvas.SetBrush(kNoBrush);
  canvas.Rectangle({2, 6, 21, 20});
}

void LineAnnotation(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.Line({3, 20}, {21, 4});
}

void EllipseAnnotation(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.SetBrush(Solid(kYellow));
  canvas.Ellipse({2, 6, 22, 18});
}

void RoundRectAnnotation(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.SetBrush(Solid(graphics::kWhite));
  canvas.RoundRect({2, 6, 22, 18}, 8, 8);
}

void Connector(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.Polyline({{2, 20}, {12, 8}, {22, 14}});
}

void Marker(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, graphics::kBlack, 1});
  canvas.SetBrush(Solid(graphics::kBlack));
  canvas.Ellipse({8, 8, 16, 16});
}

void DefaultGlyph(Canvas& canvas) {
  canvas.SetPen(Pen{graphics::psSolid, kGrey, 1});
  canvas.SetBrush(kNoBrush);
  canvas.Rectangle({3, 3, 20, 20});
}

struct Glyph {
  std::string_view className;
  void (*paint)(Canvas&);
};

// The lookup compares names in full, in table order, so the first row with a given name wins. A
// class gets its own glyph by adding a row here.
constexpr Glyph kGlyphs[] = {
    {"TclsNodeDiscrete", DiscretePlace},
    {"TclsNodeContinuous", ContinuousPlace},
    {"TclsTransInstant", InstantaneousTransition},
    {"TclsTransTimed", TimedTransition},
    {"TclsTransContinuous", ContinuousTransition},
    {"TclsLinkNormal", NormalArc},
    {"TclsLinkTest", TestArc},
    {"TclsLinkIngibitor", InhibitorArc},
    {"TclsLinkIngibitorCounter", CountingInhibitorArc},
    {"TclsLinkContinuous", ContinuousArc},
    {"TclsLinkTestContinuous", ContinuousTestArc},
    {"TclsLinkFlow", FlowArc},
    {"TclsLinkIngibitorContinuous", ContinuousInhibitorArc},
    {"TclsLinkIngibitorCounterContinuous", ContinuousCountingInhibitorArc},
    {"TclsText", TextAnnotation},
    {"TclsFrame", Frame},
    {"TclsLine", LineAnnotation},
    {"TclsEllipse", EllipseAnnotation},
    {"TclsRoundRect", RoundRectAnnotation},
    {"TclsDesignerLink", Connector},
    {"TclsMarker", Marker},
};

}  // namespace

void PaintClassGlyph(Canvas& canvas, std::string_view className) {
  // A linear scan of the table; it is case-sensitive and matches names in full only.
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.className == className) {
      glyph.paint(canvas);
      return;
    }
  }
  // Any name not in the table, the empty name included, gets the default glyph.
  DefaultGlyph(canvas);
}

}  // namespace tessaly::model
