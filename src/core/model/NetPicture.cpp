/*
 * Measures the net's drawing and renders it as an Enhanced Metafile or an SVG document. NetExtent
 * finds the far right and bottom edges of the objects, PictureSize adds a 50-unit margin and
 * rounds it to whole pixels, and PaintNet draws every object onto whichever canvas was built at
 * that size.
 */
#include "model/NetPicture.h"

#include <algorithm>

#include "formula/ExtendedArithmetic.h"
#include "graphics/EmfCanvas.h"
#include "graphics/SvgCanvas.h"
#include "model/KelDesigner.h"

namespace tessaly::model {
namespace {

// The margin is added before rounding half to even: an extent of 120.5 gives 170.5, which rounds
// to 170. An empty net gives 50.
int PictureSize(double extent) { return static_cast<int>(formula::RoundHalfEven(extent + 50)); }

}  // namespace

PictureExtent NetExtent(const TKelDesigner& document) {
  // Starting from 0 keeps the extent at zero or above, even when every object lies at negative
  // coordinates.
  PictureExtent extent;
  for (int i = 0; i < document.ObjectCount(); ++i) {
    const TKelObject& object = document.Objects(i);
    extent.x = std::max(extent.x, object.Left() + object.Width());
    extent.y = std::max(extent.y, object.Top() + object.Height());
  }
  return extent;
}

void PaintNet(const TKelDesigner& document, graphics::Canvas& canvas) {
  for (int i = 0; i < document.ObjectCount(); ++i) document.Objects(i).Paint(canvas, 0);
}

std::string NetMetafile(const TKelDesigner& document, const graphics::TextMeasurer& measurer) {
  const PictureExtent extent = NetExtent(document);
  graphics::EmfCanvas canvas(PictureSize(extent.x), PictureSize(extent.y), measurer);
  PaintNet(document, canvas);
  return canvas.Bytes();
}

std::string NetSvg(const TKelDesigner& document, const graphics::TextMeasurer& measurer) {
  const PictureExtent extent = NetExtent(document);
  graphics::SvgCanvas canvas(PictureSize(extent.x), PictureSize(extent.y), measurer);
  PaintNet(document, canvas);
  return canvas.Document();
}

}  // namespace tessaly::model
