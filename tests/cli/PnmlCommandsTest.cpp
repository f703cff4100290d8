// tessaly-cli import-pnml: a PNML net becomes a net file the other commands
// analyse; a file that is not a P/T net leaves the output alone.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "CommandLine.h"
#include "NetCommands.h"
#include "support/RunCli.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;
using testing::Result;
using testing::RunCli;

const fs::path kPnml = fs::path(TESSALY_TEST_DATA_DIR) / "pnml";

class PnmlCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  std::string In(const std::string& name) const { return (folder_ / name).string(); }

  const fs::path folder_ = fs::temp_directory_path() / ("tessaly_pnml_commands_" + std::to_string(::getpid()));
};

TEST_F(PnmlCommandsTest, ImportedTextbookNetHasItsKnownReachabilityGraph) {
  const Result imported = RunCli({"import-pnml", (kPnml / "bounded_buffer.pnml").string(), In("buffer.pn2")});
  ASSERT_EQ(imported.exitCode, kExitOk) << imported.err;
  EXPECT_EQ(imported.err, "");

  const Result check = RunCli({"check", In("buffer.pn2")});
  EXPECT_EQ(check.out, "TclsTransTimed 4\nTclsLinkNormal 12\nTclsNodeDiscrete 6\n");

  // Producer ready or holding an item, 0 to 2 items in the buffer, consumer
  // ready or holding an item: every one of the 2 x 3 x 2 combinations.
  const Result reach = RunCli({"reach", In("buffer.pn2"), "-o", In("buffer.rag")});
  EXPECT_EQ(reach.exitCode, kExitOk) << reach.err;
  EXPECT_EQ(reach.out, "Totally found markings number = 12\n");
}

TEST_F(PnmlCommandsTest, AFileThatIsNotAPtNetLeavesTheOutputAlone) {
  std::ofstream(In("out.pn2")) << "before";
  std::ofstream(In("coloured.pnml"))
      << "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/symmetricnet\"/></pnml>";
  const Result result = RunCli({"import-pnml", In("coloured.pnml"), In("out.pn2")});
  EXPECT_EQ(result.exitCode, kExitNetFailed);
  EXPECT_EQ(result.err, "only place/transition nets can be imported\n");
  std::ifstream in(In("out.pn2"));
  std::string content;
  std::getline(in, content);
  EXPECT_EQ(content, "before");
  EXPECT_EQ(RunCli({"import-pnml", "only-one"}).exitCode, kExitUsage);
}

}  // namespace
}  // namespace tessaly::cli
