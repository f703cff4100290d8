#pragma once

#include <cstdio>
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
//
// The temporary lives in the target's folder (so the rename never crosses
// file systems) as ".<name>.<hex>.tmp", hidden by its leading dot. A failed
// save removes its own; one that a killed process left behind is removed by
// the next successful save of the same file.
void ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes);

// The same for a file too large to build in memory first: written piece by
// piece to the temporary, which Commit renames over the target. A writer
// destroyed without Commit removes its temporary and leaves the target alone.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const std::filesystem::path& target);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  void Write(std::string_view bytes);
  void Commit();

 private:
  std::filesystem::path target_, temporary_;
  std::FILE* file_ = nullptr;
};

}  // namespace tessaly::text
