#pragma once

#include <string_view>

namespace tessaly::graphics {
class Canvas;
}

namespace tessaly::model {

// The side of the square a palette glyph is painted on, in pixels.
inline constexpr int kGlyphSize = 24;

// Paints the palette's small picture of a class, drawn from the way its
// objects look, on a kGlyphSize square at the origin; a class without a
// picture of its own gets the default glyph.
void PaintClassGlyph(graphics::Canvas& canvas, std::string_view className);

}  // namespace tessaly::model
