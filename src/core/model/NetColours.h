#pragma once

#include "graphics/Style.h"

namespace tessaly::model {

// The colours a net is drawn in, shared by the objects' painting and the
// palette's glyphs (0x00BBGGRR, as every colour of the model).
inline constexpr graphics::Colour kDiscreteColour = 0xFF0000;    // blue: discrete transitions and arcs
inline constexpr graphics::Colour kContinuousColour = 0x804040;  // continuous places, transitions and arcs
inline constexpr graphics::Colour kOpenColour = 0x0000FF;        // red: a transition shown open
inline constexpr graphics::Colour kLevelFill = 0xC6C68E;         // the level of a continuous place
inline constexpr graphics::Colour kWeightColour = 0x808080;      // the weight written beside an arc

}  // namespace tessaly::model
