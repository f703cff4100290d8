// The samples window's list, loading and deleting, without the window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "model/SamplesSession.h"
#include "support/RecordingHost.h"

namespace tessaly::model {
namespace {

namespace fs = std::filesystem;

// Creates a temporary samples folder with a fixed mix of entries, and a session that reads it.
class SamplesSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder with the extension is listed too; one that holds something
    // cannot be removed as a file.
    fs::create_directories(folder / "sub.pn2");
    // The file inside sub.pn2 keeps the folder from being empty, so it cannot be deleted as a
    // file.
    std::ofstream(folder / "sub.pn2" / "inside") << "x";
    // notes.txt and c.pn2.bak do not end in .pn2, so the list must leave them out.
    for (const char* name : {"a.pn2", "b.pn2", "notes.txt", "c.pn2.bak"}) std::ofstream(folder / name) << "x";
    // Load only records the path it was given and reports success, so no net is actually opened.
    session.load = [this](const std::string& path) {
      loaded.push_back(path);
      return true;
    };
    session.Refresh();
  }
  void TearDown() override { fs::remove_all(folder); }
  // Returns the listed index of a name, or nullopt if the name is not listed.
  std::optional<int> RowOf(const std::string& name) const {
    const auto& files = session.Files();
    const auto at = std::find(files.begin(), files.end(), name);
    if (at == files.end()) return std::nullopt;
    return static_cast<int>(at - files.begin());
  }
  // The tests compare sorted copies because the order of the listing is not checked.
  std::vector<std::string> Sorted() const {
    std::vector<std::string> files = session.Files();
    std::sort(files.begin(), files.end());
    return files;
  }

  // The process id keeps concurrent test runs from sharing a folder.
  const fs::path folder = fs::temp_directory_path() / ("tessaly_samples_" + std::to_string(::getpid()));
  RecordingHost host;
  SamplesSession session{host, folder};
  std::vector<std::string> loaded;
};

TEST_F(SamplesSessionTest, ListsTheNetFilesByNameAndReadsTheFolderAgainOnRefresh) {
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"a.pn2", "b.pn2", "sub.pn2"}));
  std::ofstream(folder / "d.pn2") << "x";
  fs::remove(folder / "a.pn2");
  session.Refresh();
  EXPECT_EQ(Sorted(), (std::vector<std::string>{"b.pn2", "d.pn2", "sub.pn2"}));
}

TEST_F(SamplesSessionTest, LoadsTheChosenRowOrWarnsThatNoneIsChosen) {
  EXPECT_TRUE(session.Load(RowOf("b.pn2")));
  EXPECT_EQ(loaded, std::vector<std::string>{(folder / "b.pn2").string()});
  // No row, a negative row and a row past the three entries each give a warning and do not load.
  for (std::optional<int> row : {std::optional<int>(), std::optional<int>(-1), std::optional<int>(7)}) {
    EXPECT_FALSE(session.Load(row));
  }
  EXPECT_EQ(host.warnings, std::vector<std::string>(3, "Samples not selected !"));
  EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(SamplesSessionTest, WithoutTheFolderTheListIsEmptyAndLoadWarns) {
  // For a missing folder, the list is empty, and even row 0 is treated as not selected.
  session.SetFolder(folder / "missing");
  EXPECT_TRUE(session.Files().empty());
  EXPECT_FALSE(session.Load(0));
  EXPECT_EQ(host.warnings, std::vector<std::string>{"Samples not selected !"});
}

TEST_F(SamplesSessionTest, DeletesOnlyOnYesAndRefreshesEitherWay) {
  const std::string question =
      "WARNING !!! This file will be removed from a disk. To remove this file? " + (folder / "a.pn2").string();
  // host.answer is the reply to the confirmation question, and No leaves the file in place.
  host.answer = false;
  session.Delete(RowOf("a.pn2"));
  EXPECT_TRUE(fs::exists(folder / "a.pn2"));
  host.answer = true;
  session.Delete(RowOf("a.pn2"));
  EXPECT_FALSE(fs::exists(folder / "a.pn2"));
  EXPECT_EQ(host.questions, std::vector<std::string>(2, question));
  // The list is refreshed after deletion, so a.pn2 no longer has a row.
  EXPECT_FALSE(RowOf("a.pn2"));
  // A folder cannot be removed as a file: the warning, and it stays listed.
  session.Delete(RowOf("sub.pn2"));
  EXPECT_EQ(host.warnings, std::vector<std::string>{"I can`t remove this file!"});
  EXPECT_TRUE(RowOf("sub.pn2"));
}

}  // namespace
}  // namespace tessaly::model
