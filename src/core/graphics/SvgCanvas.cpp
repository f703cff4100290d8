/*
 * Builds an SVG document as text. Each drawing call appends one element to body_, styled from the
 * pen, brush and font last set. Solid and clear brushes become plain fill attributes. A hatched
 * brush becomes a pattern, written once per style and colour into defs_ and then referenced by its
 * id. Document wraps the header, the defs (only when some hatch was used) and the body. Drawing
 * calls may come in any order before it, and Document may be called more than once because it
 * changes nothing.
 */
#include "graphics/SvgCanvas.h"

#include <algorithm>
#include <cstdio>

#include "text/NumberFormat.h"

namespace tessaly::graphics {
namespace {

// Every coordinate and size goes through this one formatter, so all elements write their numbers
// the same way.
std::string Number(double value) { return text::FormatGeneral(value, 6); }

// Dash lengths are in user units, that is pixels. psSolid, psClear and any unlisted style get no
// dash array; Stroke handles psClear before this is reached.
const char* DashArray(int style) {
  switch (style) {
    case psDash: return " stroke-dasharray=\"6 2\"";
    case psDot: return " stroke-dasharray=\"1 2\"";
    case psDashDot: return " stroke-dasharray=\"6 2 1 2\"";
    case psDashDotDot: return " stroke-dasharray=\"6 2 1 2 1 2\"";
    default: return "";
  }
}

// The lines of a hatch in an 8-pixel tile.
const char* HatchPath(int style) {
  // The paths fit the 8 by 8 tile that Fill declares for the pattern, so neighbouring tiles join
  // into continuous lines. Fill only asks for styles other than bsClear and bsSolid, and every
  // style not listed here falls to the diagonal cross.
  switch (style) {
    case bsHorizontal: return "M0 4H8";
    case bsVertical: return "M4 0V8";
    case bsFDiagonal: return "M0 8L8 0";
    case bsBDiagonal: return "M0 0L8 8";
    case bsCross: return "M0 4H8M4 0V8";
    default: return "M0 8L8 0M0 0L8 8";  // diagonal cross
  }
}

}  // namespace

// The low byte is red. For example, 0x000080FF gives red FF, green 80 and blue 00, so "#FF8000".
// The masks ignore bits above the third byte. The buffer holds the seven characters and the
// terminator.
std::string SvgColour(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

// Bytes other than the five special characters pass through unchanged, so UTF-8 text survives as
// it is.
std::string SvgEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

SvgCanvas::SvgCanvas(int width, int height, const TextMeasurer& measurer)
    : width_(width), height_(height), measurer_(measurer) {}

std::string SvgCanvas::Stroke() const {
  // A pen narrower than one pixel, including width 0, is written as width 1.
  if (pen_.style == psClear) return " stroke=\"none\"";
  return " stroke=\"" + SvgColour(pen_.color) + "\" stroke-width=\"" + std::to_string(std::max(pen_.width, 1)) + "\"" +
         DashArray(pen_.style);
}

// Not const, because the first use of a hatch adds its pattern to defs_.
std::string SvgCanvas::Fill(const Brush& brush) {
  if (brush.style == bsClear) return " fill=\"none\"";
  if (brush.style == bsSolid) return " fill=\"" + SvgColour(brush.color) + "\"";
  // The id joins the style number with the colour's hex digits without the '#'. For example, style
  // 4 in colour 0x0000FF gives "h4FF0000", so each style and colour pair is defined only once.
  const std::string id = "h" + std::to_string(brush.style) + SvgColour(brush.color).substr(1);
  if (std::find(patterns_.begin(), patterns_.end(), id) == patterns_.end()) {
    patterns_.push_back(id);
    defs_ += "<pattern id=\"" + id + "\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\"><path d=\"" +
             HatchPath(brush.style) + "\" stroke=\"" + SvgColour(brush.color) + "\" stroke-width=\"1\"/></pattern>\n";
  }
  return " fill=\"url(#" + id + ")\"";
}

std::string SvgCanvas::Points(const std::vector<PointF>& points) const {
  // Gives "x,y" pairs separated by single spaces, with no leading space. An empty vector gives an
  // empty points attribute.
  std::string text;
  for (const PointF& p : points) {
    if (!text.empty()) text += ' ';
    text += Number(p.x) + "," + Number(p.y);
  }
  return text;
}

void SvgCanvas::Line(PointF from, PointF to) {
  body_ += "<line x1=\"" + Number(from.x) + "\" y1=\"" + Number(from.y) + "\" x2=\"" + Number(to.x) + "\" y2=\"" +
           Number(to.y) + "\"" + Stroke() + "/>\n";
}

void SvgCanvas::Polyline(const std::vector<PointF>& points) {
  // A polyline is always unfilled, whatever the current brush.
  body_ += "<polyline points=\"" + Points(points) + "\" fill=\"none\"" + Stroke() + "/>\n";
}

void SvgCanvas::Polygon(const std::vector<PointF>& points) {
  body_ += "<polygon points=\"" + Points(points) + "\"" + Fill(brush_) + Stroke() + "/>\n";
}

void SvgCanvas::Ellipse(const RectF& box) {
  body_ += "<ellipse cx=\"" + Number((box.left + box.right) / 2) + "\" cy=\"" + Number((box.top + box.bottom) / 2) +
           "\" rx=\"" + Number((box.right - box.left) / 2) + "\" ry=\"" + Number((box.bottom - box.top) / 2) + "\"" +
           Fill(brush_) + Stroke() + "/>\n";
}

// Zero corners make RoundRect omit rx and ry, which gives a plain rectangle.
void SvgCanvas::Rectangle(const RectF& box) { RoundRect(box, 0, 0); }

void SvgCanvas::RoundRect(const RectF& box, double cornerWidth, double cornerHeight) {
  std::string corners;
  // The corner arguments are the full width and height of a corner, while SVG's rx and ry are
  // radii, so both are halved: 10 by 10 becomes rx 5 and ry 5.
  if (cornerWidth > 0 || cornerHeight > 0) {
    corners = " rx=\"" + Number(cornerWidth / 2) + "\" ry=\"" + Number(cornerHeight / 2) + "\"";
  }
  body_ += "<rect x=\"" + Number(box.left) + "\" y=\"" + Number(box.top) + "\" width=\"" +
           Number(box.right - box.left) + "\" height=\"" + Number(box.bottom - box.top) + "\"" + corners +
           Fill(brush_) + Stroke() + "/>\n";
}

// Regions are drawn with the brush passed in, not the current one, and without an outline.
void SvgCanvas::FillRegion(const Region& region, const Brush& brush) { FillSpans(RegionSpans(region), brush); }

void SvgCanvas::FrameRegion(const Region& region, const Brush& brush, int width) {
  FillSpans(RegionFrameSpans(region, width), brush);
}

// Runs of pixels as one path.
void SvgCanvas::FillSpans(const std::vector<RectF>& spans, const Brush& brush) {
  std::string path;
  // Each span is a closed subpath. For example, the span 2,3 to 5,4 becomes "M2 3H5V4H2Z". All
  // spans share one path element.
  for (const RectF& span : spans) {
    path += "M" + Number(span.left) + " " + Number(span.top) + "H" + Number(span.right) + "V" + Number(span.bottom) +
            "H" + Number(span.left) + "Z";
  }
  // With no spans no element is written, and Fill is never called, so no unused pattern is
  // defined.
  if (path.empty()) return;
  body_ += "<path d=\"" + path + "\"" + Fill(brush) + " stroke=\"none\"/>\n";
}

void SvgCanvas::Text(PointF topLeft, const std::string& text) {
  std::string style;
  if ((font_.style & fsBold) != 0) style += " font-weight=\"bold\"";
  if ((font_.style & fsItalic) != 0) style += " font-style=\"italic\"";
  std::string decoration;
  if ((font_.style & fsUnderline) != 0) decoration += " underline";
  if ((font_.style & fsStrikeOut) != 0) decoration += " line-through";
  // Underline and strike-out combine into one value, such as "underline line-through"; substr
  // drops the leading space.
  if (!decoration.empty()) style += " text-decoration=\"" + decoration.substr(1) + "\"";
  // The baseline text-before-edge makes y the top of the text, which matches the topLeft argument.
  // The size is written in points, straight from the font.
  body_ += "<text x=\"" + Number(topLeft.x) + "\" y=\"" + Number(topLeft.y) +
           "\" dominant-baseline=\"text-before-edge\" font-family=\"" + SvgEscape(font_.name) + "\" font-size=\"" +
           std::to_string(font_.size) + "pt\" fill=\"" + SvgColour(font_.color) + "\"" + style + ">" +
           SvgEscape(text) + "</text>\n";
}

std::string SvgCanvas::Document() const {
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  // Width, height and viewBox agree, so one user unit is one pixel.
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  if (!defs_.empty()) out += "<defs>\n" + defs_ + "</defs>\n";
  return out + body_ + "</svg>\n";
}

}  // namespace tessaly::graphics
