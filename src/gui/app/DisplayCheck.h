#pragma once

#include <optional>
#include <string>

namespace tessaly::gui {

// Why the editor cannot open a window here, or nothing when it can (as far as
// can be told before Qt tries, which aborts the process when it fails).
std::optional<std::string> MissingDisplayReason();

}  // namespace tessaly::gui
