#pragma once

#include <QIcon>

namespace tessaly::gui {

// The samples browser's small pictures, drawn rather than loaded: a sheet
// with a folded corner for a file, and a book lying open or shut for the
// main window's button that shows and hides the browser.
QIcon FileGlyph();
QIcon BookOpenGlyph();
QIcon BookClosedGlyph();

}  // namespace tessaly::gui
