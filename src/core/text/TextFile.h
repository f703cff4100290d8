#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tessaly::text {

// A file that could not be created, written or replaced; the message names
// the file the user chose and the system's reason.
class TextFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes `bytes` to a new file beside `target` and renames it over the
// target, so that a failed or interrupted write leaves the old file as it
// was. Raises TextFileError.
void ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

}  // namespace tessaly::text
