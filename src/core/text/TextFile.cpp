#include "text/TextFile.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace tessaly::text {
namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowFileError(const char* action, const fs::path& path, std::error_code reason) {
  throw TextFileError(std::string("Cannot ") + action + " the file \"" + path.string() +
                      "\": " + (reason ? reason.message() : std::string("unknown error")));
}

// The streams report failures only through errno.
std::error_code LastError() { return {errno, std::generic_category()}; }

constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::size_t kMostSuffixDigits = 8;

// ".<name>.<hex>.tmp" in the target's folder: the same file system, so the
// rename is atomic; hidden by its leading dot; a random suffix keeps two
// saves of the same file from sharing a temporary.
fs::path TemporaryPathBeside(const fs::path& target) {
  std::random_device random;
  char suffix[kMostSuffixDigits];
  const auto written = std::to_chars(suffix, suffix + sizeof suffix, random() & 0xFFFFFFu, 16);
  return target.parent_path() /
         ("." + target.filename().string() + "." + std::string(suffix, written.ptr) + std::string(kTemporaryEnd));
}

// Whether `entry` is a temporary of a save of the file named `name`, in this
// form or in the earlier visible one ("<name>.<hex>.tmp").
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  if (entry.starts_with('.') && !name.starts_with('.')) entry.remove_prefix(1);
  if (!entry.starts_with(name) || !entry.ends_with(kTemporaryEnd)) return false;
  entry.remove_prefix(name.size());
  entry.remove_suffix(kTemporaryEnd.size());
  if (!entry.starts_with('.')) return false;
  entry.remove_prefix(1);
  return !entry.empty() && entry.size() <= kMostSuffixDigits &&
         entry.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// A save that was killed before its rename leaves its temporary behind; the
// next save of the same file removes it, so none stays for the user to find.
void RemoveLeftoverTemporaries(const fs::path& target) {
  const std::string name = target.filename().string();
  std::error_code error;
  const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsTemporaryOf(it->path().filename().string(), name)) leftovers.push_back(it->path());
  }
  for (const fs::path& leftover : leftovers) fs::remove(leftover, error);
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
  RemoveLeftoverTemporaries(target);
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
