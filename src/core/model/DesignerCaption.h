#pragma once

#include <string>

namespace tessaly::model {

// The release the captions name.
inline constexpr const char* kReleaseText = " Release v2.4";

// The designer window's caption once a net was read or saved under
// `fileName`; records written from the net name it this way.
inline std::string OpenedNetCaption(const std::string& fileName) {
  return fileName + " - Tessaly - " + kReleaseText;
}

// The caption of a new net ("noname.pn - Tessaly  Release v2.4").
inline std::string NewNetCaption(const std::string& fileName) { return fileName + " - Tessaly " + kReleaseText; }

}  // namespace tessaly::model
