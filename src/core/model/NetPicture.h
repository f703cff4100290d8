#pragma once

#include <string>

#include "graphics/Style.h"
#include "graphics/TextMeasurer.h"

namespace tessaly::graphics {
class Canvas;
}

namespace tessaly::model {

class TKelDesigner;

// The drawing's extent: the largest Left + Width and Top + Height over all
// objects (0 without objects).
struct PictureExtent {
  double x = 0, y = 0;
};
PictureExtent NetExtent(const TKelDesigner& document);

// Every object painted in document order (mode 0).
void PaintNet(const TKelDesigner& document, graphics::Canvas& canvas);

// The net's picture as an Enhanced Metafile of X + 50 by Y + 50 pixels, and
// as SVG of the same size.
std::string NetMetafile(const TKelDesigner& document, const graphics::TextMeasurer& measurer);
std::string NetSvg(const TKelDesigner& document, const graphics::TextMeasurer& measurer);

}  // namespace tessaly::model
