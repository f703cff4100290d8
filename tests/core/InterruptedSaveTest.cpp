// No save can lose a file: a process killed in the middle of writing a net
// file, a graph file or a listing, and a write that fails for want of room,
// both leave the previous file as it was, and no temporary stays beside it
// for the user to find.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/performance/Listing.h"
#include "analysis/reachability/GraphFile.h"
#include "analysis/reachability/ReachabilityGraph.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "support/RecordingHost.h"
#include "support/FileBytes.h"

namespace tessaly {
namespace {

using ::tessaly::test_files::FileBytes;

namespace fs = std::filesystem;

// The first block of a file is written; the write that would go past it
// meets the limit. Each of the files below is many times this size.
constexpr rlim_t kFirstBlock = 64 * 1024;
constexpr int kLargeCount = 20000;


std::vector<std::string> EntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  return names;
}

std::vector<std::string> VisibleEntriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const std::string& name : EntriesOf(folder)) {
    if (!name.starts_with('.')) names.push_back(name);
  }
  return names;
}

void KillAtOnce(int) { ::kill(::getpid(), SIGKILL); }

// Runs `save` in a child process that is sent SIGKILL as soon as it writes
// past its first block; returns how the child ended.
int SaveKilledAfterFirstBlock(const std::function<void()>& save) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, KillAtOnce);
    const rlimit limit{kFirstBlock, kFirstBlock};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      save();
    } catch (...) {
    }
    ::_exit(0);  // the save got through: the test fails below
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// The same limit, but the write fails instead, as it does on a full disk.
void SaveOnAFullDisk(const std::function<void()>& save) {
  const rlimit before = [] {
    rlimit current{};
    ::getrlimit(RLIMIT_FSIZE, &current);
    return current;
  }();
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{kFirstBlock, before.rlim_max};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  try {
    save();
    ADD_FAILURE() << "the save reported no failure";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot write"), std::string::npos) << error.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
}

// A large file of each kind, written by `save` to a path, and a small first
// version of it that must survive.
struct Writer {
  const char* what;
  const char* fileName;
  std::function<void(const fs::path&, bool large)> save;
};

void PrintTo(const Writer& writer, std::ostream* stream) { *stream << writer.what; }

void SaveNetFile(const fs::path& path, bool large) {
  RecordingHost host;
  model::TKelDesigner document(host);
  std::string text;
  for (int i = 0; i < (large ? kLargeCount : 2); ++i) {
    const std::string name = "p" + std::to_string(i);
    text += "<object class=\"TclsNodeDiscrete\" name=\"" + name + "\" left=\"100\" top=\"100\" name=\"" + name +
            "\" size=\"osNormal\" markers=\"1\" />\r\n";
  }
  model::LoadNetFromText(document, text + "<simulate />\r\n");
  model::SaveNet(document, path);
}

void SaveGraph(const fs::path& path, bool large) {
  reachability::ReachabilityGraph graph({{"p1"}, {"p2"}});
  const int label = graph.NamedLabel("t1", nullptr);
  const int count = large ? kLargeCount : 2;
  for (int m = 0; m < count; ++m) {
    const double values[] = {static_cast<double>(m), static_cast<double>(count - m)};
    graph.Append(values, {}, m - 1);
  }
  for (int m = 0; m < count; ++m) {
    graph.BeginArcs(m);
    graph.AddArc(m, (m + 1) % count, label, 1);
  }
  reachability::SaveGraphFile(path, graph, {"Designer - [graph.pn2]"});
}

void SaveListing(const fs::path& path, bool large) {
  std::vector<std::string> lines;
  for (int i = 0; i < (large ? kLargeCount : 2); ++i) lines.push_back(std::to_string(i) + ",0000\t0,5000");
  performance::SaveListingFile(path, lines);
}

class InterruptedSaveTest : public ::testing::TestWithParam<Writer> {
 protected:
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }
  void SetUp() override {
    fs::create_directories(folder_);
    GetParam().save(Path(), false);
    previous_ = FileBytes(Path());
    ASSERT_FALSE(previous_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Path() const { return folder_ / GetParam().fileName; }

  fs::path folder_ = fs::temp_directory_path() / ("tessaly_interrupted_" + std::to_string(::getpid()));
  std::string previous_;
};

TEST_P(InterruptedSaveTest, AKilledSaveLeavesThePreviousFileAndNothingTheUserSees) {
  const int status = SaveKilledAfterFirstBlock([this] { GetParam().save(Path(), true); });
  ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted";
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  EXPECT_EQ(FileBytes(Path()), previous_);
  EXPECT_EQ(VisibleEntriesOf(folder_), std::vector<std::string>{GetParam().fileName});

  // What the killed process left behind goes with the next save of the file.
  GetParam().save(Path(), true);
  EXPECT_GT(FileBytes(Path()).size(), kFirstBlock);
  EXPECT_EQ(EntriesOf(folder_), std::vector<std::string>{GetParam().fileName});
}

TEST_P(InterruptedSaveTest, AWriteThatFailsLeavesThePreviousFileAndReportsIt) {
  SaveOnAFullDisk([this] { GetParam().save(Path(), true); });
  EXPECT_EQ(FileBytes(Path()), previous_);
  EXPECT_EQ(EntriesOf(folder_), std::vector<std::string>{GetParam().fileName});
}

INSTANTIATE_TEST_SUITE_P(Files, InterruptedSaveTest,
                         ::testing::Values(Writer{"NetFile", "net.pn2", SaveNetFile},
                                           Writer{"GraphFile", "graph.rag", SaveGraph},
                                           Writer{"Listing", "listing.txt", SaveListing}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace tessaly
