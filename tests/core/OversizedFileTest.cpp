// A net file or PNML file too big for the memory there is ends with a
// message naming the file, not with the program's end. The memory a process
// may take is cut, in a child process, to a little more than it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"

namespace tessaly {
namespace {

namespace fs = std::filesystem;

constexpr int kObjects = 60000;  // about 10 MB of text
constexpr rlim_t kRoomLeft = 16 * 1024 * 1024;

// What a child process's read ended with.
enum Outcome { kRefusedByName = 10, kOtherError, kRead };

// The address space this process holds now, in bytes.
rlim_t AddressSpaceInUse() {
  std::ifstream in("/proc/self/statm");
  rlim_t pages = 0;
  in >> pages;
  return pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}

// Runs `read` in a child whose address space may grow by kRoomLeft; the
// child ends with kRefusedByName when the read threw the message `expected`.
int ReadWithLittleMemory(const std::function<void()>& read, const std::string& expected) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlim_t limit = AddressSpaceInUse() + kRoomLeft;
    const rlimit cut{limit, limit};
    ::setrlimit(RLIMIT_AS, &cut);
    try {
      read();
    } catch (const std::exception& error) {
      ::_exit(error.what() == expected ? kRefusedByName : kOtherError);
    }
    ::_exit(kRead);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OversizedFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit would leave";
#endif
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder = fs::temp_directory_path() / ("tessaly_oversized_" + std::to_string(::getpid()));
  RecordingHost host;
  model::TKelDesigner document{host};
};

TEST_F(OversizedFileTest, ReadsThatWouldNotFitEndWithAMessageNamingTheFile) {
  const fs::path net = folder / "big.pn2";
  {
    std::ofstream out(net, std::ios::binary);
    for (int i = 0; i < kObjects; ++i) {
      out << "<object class=\"TclsNodeDiscrete\" name=\"p" << i << "\" left=\"1\" top=\"1\" width=\"30\" height=\"30\" "
          << "group=\"\" size=\"osNormal\" capacity=\"9\" markers=\"1\">\n"
          << "  <cost formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\n</object>\n";
    }
  }
  const fs::path pnml = folder / "big.pnml";
  {
    std::ofstream out(pnml, std::ios::binary);
    out << "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"g\">\n";
    for (int i = 0; i < kObjects; ++i) {
      out << "<place id=\"p" << i << "\"><graphics><position x=\"" << i << "\" y=\"0\"/></graphics>"
          << "<initialMarking><text>1</text></initialMarking></place>\n";
    }
    out << "</page></net></pnml>\n";
  }
  EXPECT_EQ(ReadWithLittleMemory([&] { model::LoadNet(document, net); },
                                 net.string() + " is too big for the memory there is: nothing was read"),
            kRefusedByName);
  EXPECT_EQ(ReadWithLittleMemory([&] { pnml::ImportPnmlFile(document, pnml); },
                                 pnml.string() + " is too big for the memory there is: nothing was read"),
            kRefusedByName);
  // With the memory it needs, the same file reads.
  EXPECT_EQ(model::LoadNet(document, net), model::NetRead::Complete);
  EXPECT_EQ(document.ObjectCount(), kObjects);
}

}  // namespace
}  // namespace tessaly
