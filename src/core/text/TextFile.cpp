#include "text/TextFile.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace tessaly::text {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowFileError(const char* action, const fs::path& path, std::error_code reason) {
  throw TextFileError(std::string("Cannot ") + action + " the file \"" + path.string() +
                      "\": " + (reason ? reason.message() : std::string("unknown error")));
}

// The streams report failures only through errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

// A random suffix keeps two saves of the same file from sharing a temporary.
fs::path TemporaryPathBeside(const fs::path& target) {
  std::random_device random;
  char suffix[8];
  const auto written = std::to_chars(suffix, suffix + sizeof suffix, random() & 0xFFFFFFu, 16);
  fs::path temporary = target;
  temporary += "." + std::string(suffix, written.ptr) + ".tmp";
  return temporary;
}

// Errors name `shownPath`, the file the user chose, not the temporary.
void WriteBytes(const fs::path& path, const fs::path& shownPath, std::string_view bytes) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) ThrowFileError("create", shownPath, LastError());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    const std::error_code reason = LastError();
    std::error_code ignored;
    fs::remove(path, ignored);
    ThrowFileError("write", shownPath, reason);
  }
}

// Gives the temporary the target's permissions, then renames it over the target.
void RenameOver(const fs::path& temporary, const fs::path& target) {
  std::error_code error;
  const fs::file_status existing = fs::status(target, error);
  if (!error && fs::exists(existing)) fs::permissions(temporary, existing.permissions(), error);
  fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    ThrowFileError("replace", target, error);
  }
}

}  // namespace

void ReplaceFileContents(const fs::path& target, std::string_view bytes) {
  const fs::path temporary = TemporaryPathBeside(target);
  WriteBytes(temporary, target, bytes);
  RenameOver(temporary, target);
}

AtomicFileWriter::AtomicFileWriter(const fs::path& target)
    : target_(target), temporary_(TemporaryPathBeside(target)) {
  errno = 0;
  file_ = std::fopen(temporary_.c_str(), "wb");
  if (file_ == nullptr) ThrowFileError("create", target_, LastError());
}

AtomicFileWriter::~AtomicFileWriter() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  std::error_code ignored;
  fs::remove(temporary_, ignored);
}

void AtomicFileWriter::Write(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) ThrowFileError("write", target_, LastError());
}

void AtomicFileWriter::Commit() {
  errno = 0;
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) {
    const std::error_code reason = LastError();
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    ThrowFileError("write", target_, reason);
  }
  RenameOver(temporary_, target_);
}

}  // namespace tessaly::text
