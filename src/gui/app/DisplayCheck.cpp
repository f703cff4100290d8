#include "app/DisplayCheck.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace tessaly::gui {
namespace {

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// A local X display (":0", ":1.0", "unix:0") has its socket in /tmp/.X11-unix;
// when the socket is missing the server is not running.
bool LocalXServerMissing(std::string_view display) {
  if (display.starts_with("unix:")) display.remove_prefix(4);
  if (!display.starts_with(':')) return false;  // a remote display: let Qt try
  display.remove_prefix(1);
  const std::string_view number = display.substr(0, display.find('.'));
  if (number.empty()) return false;
  return !std::filesystem::exists("/tmp/.X11-unix/X" + std::string(number));
}

}  // namespace

std::optional<std::string> MissingDisplayReason() {
  if (!Environment("QT_QPA_PLATFORM").empty()) return std::nullopt;
  if (!Environment("WAYLAND_DISPLAY").empty()) return std::nullopt;
  const std::string_view display = Environment("DISPLAY");
  if (display.empty()) {
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set. Start Tessaly from a desktop "
           "session, or run it under a virtual display (xvfb-run scripts/tessaly).";
  }
  if (LocalXServerMissing(display)) {
    return "no X server answers on DISPLAY=" + std::string(display) +
           ". Start Tessaly from a "
           "desktop session, or run it under a virtual display (xvfb-run scripts/tessaly).";
  }
  return std::nullopt;
}

}  // namespace tessaly::gui
