// How transitions look: a bar filled and framed in the colour of its kind,
// red while the simulation shows it open.

#include <exception>

#include "graphics/Canvas.h"
#include "model/KelDesigner.h"
#include "model/NetColours.h"
#include "model/Transitions.h"

namespace tessaly::model {

// Painting never fails: a formula that cannot be read (a name deleted while
// the simulation window is open) shows the transition as closed; the run
// itself reports the error.
bool TclsTrans::OpenForPainting() const {
  try {
    return Open();
  } catch (const std::exception&) {
    return false;
  }
}

// The bar is the hit region (built by Refresh): filled, then framed two
// pixels wide.
void TclsTrans::Paint(graphics::Canvas& canvas, int mode) const {
  if (region_.IsEmpty()) return;
  const bool highlighted = mode != 0 || Document().IsSelected(*this);
  const bool continuous = Kind() == TransitionKind::Continuous;
  graphics::Colour outline = continuous ? kContinuousColour : kDiscreteColour;
  graphics::Colour fill = continuous ? graphics::kWhite : kDiscreteColour;
  if (highlighted) {
    outline = graphics::kMagenta;
    if (!continuous) fill = graphics::kMagenta;
  }
  if (Document().SimulationMode() && OpenForPainting()) {
    outline = kOpenColour;
    if (!continuous) fill = kOpenColour;
  }
  canvas.FillRegion(region_, graphics::Brush{graphics::bsSolid, fill});
  canvas.FrameRegion(region_, graphics::Brush{graphics::bsSolid, outline}, 2);
}

}  // namespace tessaly::model
