// tessaly-cli reach: the graph file, the printed properties, the limit and
// bad input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "CommandLine.h"
#include "NetCommands.h"
#include "support/CommandFolder.h"
#include "support/RunCli.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;

using testing::AfterCaption;
using testing::kData;
using testing::ReadBytes;
using testing::Result;
using testing::RunCli;

// The fixture net with two places used by the reach tests.
const std::string kTwoPlaces = (kData / "nets" / "two_places.pn2").string();


using ReachCommandTest = testing::CommandFolderTest;

// --analyse adds the net's properties and the transition counter after the marking count.
TEST_F(ReachCommandTest, WritesTheGraphFileAndPrintsTheProperties) {
  const Result result = RunCli({"reach", kTwoPlaces, "-o", In("two.rag"), "--analyse"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(result.out,
            "Totally found markings number = 3\n"
            "The Net is 2-bounded, but not safe!\n"
            "The Net is Not Active\n"
            "The Net is not Reinitialisible\n"
            "The Net is unSteady\n"
            "Analysis complete !!!\n"
            "Transition counter\n"
            "t1\t2\n");
  // The graph file is compared to the stored one through AfterCaption, and the caption is checked
  // on its own for the path of the source net.
  EXPECT_EQ(AfterCaption(ReadBytes(In("two.rag"))),
            AfterCaption(ReadBytes(kData / "reachability" / "two_places.rag")));
  EXPECT_NE(ReadBytes(In("two.rag")).find("; Generated from " + kTwoPlaces + " - Tessaly -  Release v2.4 Petri net file."),
            std::string::npos);
}

// --limit 2 stops the build at 2 markings, yet the exit code stays 0; the limit is reported on
// stderr and as a warning line in the graph file.
TEST_F(ReachCommandTest, ALimitedBuildStillSucceeds) {
  const Result result = RunCli({"reach", kTwoPlaces, "-o", In("two.rag"), "--limit", "2"});
  EXPECT_EQ(result.exitCode, kExitOk);
  EXPECT_EQ(result.out, "Totally found markings number = 2\n");
  EXPECT_NE(result.err.find("Markings limitation has been reached."), std::string::npos);
  EXPECT_NE(ReadBytes(In("two.rag")).find("!!!Warning : Marking number limit exceeded\r\n"), std::string::npos);
}

TEST_F(ReachCommandTest, TensorialBuildOfTwoGroups) {
  // --tensorial builds the graph from the net's groups; here 4 markings result.
  const Result result = RunCli({"reach", (kData / "nets" / "two_groups.pn2").string(), "--tensorial", "-o", In("g.rag")});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(result.out, "Totally found markings number = 4\n");
  EXPECT_EQ(AfterCaption(ReadBytes(In("g.rag"))),
            "Totally found markings number = 4\r\nPositionsList: p1;p2;p3;p4;\r\n"
            "M0 = [1,0,1,0] [t3>M3;\r\nM1 = [0,1,1,0] [t1>M0;\r\nM2 = [1,0,0,1] [t2>M0;\r\n"
            "M3 = [0,1,0,1] [t1>M2;t2>M1;\r\n\r\n");
  // A net without groups: nothing built, the reason on stderr.
  const Result refused = RunCli({"reach", kTwoPlaces, "--tensorial", "-o", In("none.rag")});
  // A net without groups builds nothing and exits with kExitError.
  EXPECT_EQ(refused.exitCode, kExitError);
  EXPECT_NE(refused.err.find("Group Index is incorrect !"), std::string::npos);
}

// Each case must give its exit code, and its message must appear in stderr.
TEST_F(ReachCommandTest, BadInputEndsWithAMessage) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"reach"}, kExitUsage, "no net file given"},
      {{"reach", kTwoPlaces, "--limit", "0"}, kExitUsage, "--limit expects"},
      {{"reach", kTwoPlaces, "--frobnicate"}, kExitUsage, "unexpected argument"},
      {{"reach", In("missing.pn2")}, kExitNetFailed, "missing.pn2"},
      {{"reach", kTwoPlaces, "-o", In("no/such/folder/g.rag")}, kExitError, "g.rag"},
  };
  for (const auto& c : cases) {
    const Result result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace tessaly::cli
