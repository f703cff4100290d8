#pragma once

namespace tessaly::gui {

// Shows "splash.bmp" from beside the program for a second, while the window
// system keeps dispatching, when the file exists and `wanted` (no net was
// named on the command line).
void ShowSplash(bool wanted);

}  // namespace tessaly::gui
