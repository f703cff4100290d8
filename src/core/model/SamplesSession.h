#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessaly {
class Host;
}

namespace tessaly::model {

inline constexpr const char* kSamplesFolderName = "Samples";
inline constexpr const char* kSampleExtension = ".pn2";
inline constexpr const char* kSamplesNotSelected = "Samples not selected !";
inline constexpr const char* kRemoveSampleQuestion =
    "WARNING !!! This file will be removed from a disk. To remove this file? ";
inline constexpr const char* kCannotRemoveSample = "I can`t remove this file!";

// What the samples window does, without the window: the list of the example
// nets in the samples folder, loading one, deleting one. Rows are indices
// into Files(); no row is std::nullopt.
class SamplesSession {
 public:
  // The folder is usually the program's own "Samples" folder.
  SamplesSession(Host& host, std::filesystem::path folder);

  // The folder beside the running program.
  static std::filesystem::path ProgramSamplesFolder();

  const std::filesystem::path& Folder() const { return folder_; }
  void SetFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    Refresh();
  }
  // The file names, without their folder, in the order the folder gives them.
  const std::vector<std::string>& Files() const { return files_; }
  // Reads the folder again; a missing folder is an empty list.
  void Refresh();

  // Loads the file of the row through `load` (the main window's load path),
  // or warns that no row is chosen.
  std::function<bool(const std::string& path)> load;
  bool Load(std::optional<int> row);
  // Asks before removing the row's file and says when it could not be
  // removed; the list is read again whatever the answer.
  void Delete(std::optional<int> row);

 private:
  std::optional<std::filesystem::path> PathOf(std::optional<int> row) const;

  Host& host_;
  std::filesystem::path folder_;
  std::vector<std::string> files_;
};

}  // namespace tessaly::model
