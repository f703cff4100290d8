/*
 * Lists the sample files in one folder, and loads or deletes the file behind a row index through
 * the host and the `load` callback. The constructor and SetFolder read the folder, and Delete
 * reads it again after any answer, so row indices always refer to the current list.
 */
#include "model/SamplesSession.h"

#include <system_error>
#include <utility>

#include "host/Host.h"
#include "host/ProgramFolder.h"

namespace tessaly::model {

SamplesSession::SamplesSession(Host& host, std::filesystem::path folder) : host_(host), folder_(std::move(folder)) {
  Refresh();
}

std::filesystem::path SamplesSession::ProgramSamplesFolder() { return ProgramFolder() / kSamplesFolderName; }

// Every entry whose name ends in the extension counts, whatever kind of
// entry it is, as the folder search lists them.
void SamplesSession::Refresh() {
  files_.clear();
  std::error_code error;
  // The error_code overloads keep a missing or unreadable folder from throwing: the loop stops at
  // the first error and keeps the names read so far.
  for (std::filesystem::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::filesystem::path name = entry->path().filename();
    if (name.extension() == kSampleExtension) files_.push_back(name.string());
  }
}

std::optional<std::filesystem::path> SamplesSession::PathOf(std::optional<int> row) const {
  // Rejects no row as well as any index outside the list, e.g. row 3 when three files are listed.
  if (!row || *row < 0 || *row >= static_cast<int>(files_.size())) return std::nullopt;
  return folder_ / files_[static_cast<std::size_t>(*row)];
}

bool SamplesSession::Load(std::optional<int> row) {
  const std::optional<std::filesystem::path> path = PathOf(row);
  if (!path) {
    host_.ShowWarning(kSamplesNotSelected);
    return false;
  }
  // With no `load` callback set this answers false without any warning.
  return load && load(path->string());
}

void SamplesSession::Delete(std::optional<int> row) {
  if (const std::optional<std::filesystem::path> path = PathOf(row);
      path && host_.Confirm(kRemoveSampleQuestion + path->string())) {
    std::error_code error;
    // remove also answers false when the file is already gone, so that case shows the warning too.
    if (!std::filesystem::remove(*path, error)) host_.ShowWarning(kCannotRemoveSample);
  }
  Refresh();
}

}  // namespace tessaly::model
