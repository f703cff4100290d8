// tessaly-cli check and resave: reading a net, counting its classes, writing
// it back, and what a net that cannot be read does to the exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "support/RunCli.h"
#include "NetCommands.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;

// TESSALY_TEST_DATA_DIR comes from the build; the fixture nets live under its "nets" folder.
const fs::path kNets = fs::path(TESSALY_TEST_DATA_DIR) / "nets";

using testing::Result;
using testing::RunCli;

// Binary mode keeps "\r\n" as it is, so files compare byte for byte; a file that cannot be opened
// reads as an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a scratch folder, created before the test and removed with all its contents
// afterwards.
class NetCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }

  // Writes text in binary mode, so the "\r\n" line ends of the net text reach the file unchanged,
  // and returns the file's path.
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The process id in the folder name keeps test runs that happen at the same time apart.
  const fs::path folder_ = fs::temp_directory_path() / ("tessaly_net_commands_" + std::to_string(::getpid()));
};

// Each class present in the net is printed with its count, one per line, in palette order rather
// than file order.
TEST_F(NetCommandsTest, CheckCountsEveryClassInPaletteOrder) {
  const Result result = RunCli({"check", (kNets / "every_class.pn2").string()});
  EXPECT_EQ(result.exitCode, kExitOk);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            "TclsTransInstant 1\n"
            "TclsTransTimed 1\n"
            "TclsLinkNormal 2\n"
            "TclsLinkIngibitor 1\n"
            "TclsLinkIngibitorCounter 1\n"
            "TclsLinkTest 1\n"
            "TclsMarker 1\n"
            "TclsNodeDiscrete 2\n"
            "TclsNodeContinuous 1\n"
            "TclsTransContinuous 1\n"
            "TclsLinkContinuous 2\n"
            "TclsLinkFlow 1\n"
            "TclsLinkTestContinuous 1\n"
            "TclsLinkIngibitorContinuous 1\n"
            "TclsLinkIngibitorCounterContinuous 1\n"
            "TclsLine 1\n"
            "TclsRoundRect 1\n"
            "TclsEllipse 1\n"
            "TclsDesignerLink 1\n"
            "TclsText 2\n"
            "TclsFrame 1\n");
}

// A damaged net is still counted, and the exit code lets scripts notice.
TEST_F(NetCommandsTest, CheckReportsSkippedObjectsOnStandardErrorAndExitsWithOne) {
  // The second object names a class that does not exist; it is left out, the first object is still
  // counted, and exit code 1 marks the loss.
  const fs::path net =
      Write("skips.pn2",
            "<object class=\"TclsNodeDiscrete\" name=\"p1\" size=\"osNormal\" markers=\"1\" />\r\n"
            "<object class=\"TclsNothing\" name=\"q1\" />\r\n");
  const Result result = RunCli({"check", net.string()});
  EXPECT_EQ(result.exitCode, kExitError);
  EXPECT_EQ(result.out, "TclsNodeDiscrete 1\n");
  EXPECT_EQ(result.err,
            "One object of the file could not be read and was left out:\n"
            "object 2 \"q1\" (TclsNothing): there is no class named \"TclsNothing\"\n");
}

// Both rows are nets that cannot be read at all, a bad size value and a file with no object; check
// and resave must then print only the message and exit with 2.
TEST_F(NetCommandsTest, ANetThatCannotBeReadEndsWithItsMessageAndExitCodeTwo) {
  const struct {
    const char* name;
    std::string text;
    std::string message;
  } rows[] = {
      {"size.pn2", "<object class=\"TclsTransTimed\" name=\"t1\" size=\"osHuge\" />",
       "Invalid property element: osHuge\n"},
      {"empty.pn2", "\r\n", (folder_ / "empty.pn2").string() + " is not a Tessaly net file\n"},
  };
  for (const auto& row : rows) {
    const fs::path net = Write(row.name, row.text);
    const Result check = RunCli({"check", net.string()});
    EXPECT_EQ(check.exitCode, kExitNetFailed) << row.name;
    EXPECT_EQ(check.err, row.message) << row.name;
    EXPECT_EQ(check.out, "") << row.name;
    // A failed resave must not create its output file.
    const Result resave = RunCli({"resave", net.string(), (folder_ / "out.pn2").string()});
    EXPECT_EQ(resave.exitCode, kExitNetFailed) << row.name;
    EXPECT_EQ(resave.err, row.message) << row.name;
    EXPECT_FALSE(fs::exists(folder_ / "out.pn2")) << row.name;
  }
  // A file that does not exist also exits with 2, and its message names the file.
  const Result missing = RunCli({"check", (folder_ / "absent.pn2").string()});
  EXPECT_EQ(missing.exitCode, kExitNetFailed);
  EXPECT_NE(missing.err.find("absent.pn2"), std::string::npos) << missing.err;
}

// Each fixture read and written back must equal the original byte for byte, escaped texts
// included.
TEST_F(NetCommandsTest, ResaveWritesTheNetBackUnchanged) {
  for (const char* fixture : {"every_class.pn2", "escaped_texts.pn2"}) {
    const fs::path out = folder_ / fixture;
    const Result result = RunCli({"resave", (kNets / fixture).string(), out.string()});
    EXPECT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(out), ReadBytes(kNets / fixture)) << fixture;
  }
}

// The output file holds known text beforehand, so an untouched file shows that nothing was written
// when reading failed.
TEST_F(NetCommandsTest, ResaveOfANetThatFailsLeavesTheOutputFileAlone) {
  const fs::path out = Write("out.pn2", "previous content");
  const fs::path bad =
      Write("bad.pn2", "<object class=\"TclsNodeDiscrete\" name=\"p1\" size=\"osNormal\" markers=\"x\" />");
  const Result result = RunCli({"resave", bad.string(), out.string()});
  EXPECT_EQ(result.exitCode, kExitNetFailed);
  EXPECT_EQ(result.err, "'x' is not a valid integer value\n");
  EXPECT_EQ(ReadBytes(out), "previous content");
}

// Too few or too many arguments give the usage code and the usage line of that command.
TEST_F(NetCommandsTest, RefusesMalformedCommandLines) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"check"}, {"check", "a", "b"}, {"resave", "a"}, {"resave", "a", "b", "c"}}) {
    const Result result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, kExitUsage);
    EXPECT_NE(result.err.find("Usage: tessaly-cli " + arguments[0]), std::string::npos) << result.err;
  }
  EXPECT_NE(RunCli({"help"}).out.find("resave NET OUT"), std::string::npos);
}

// Runs the built executable through a shell; the paths are single-quoted for the shell, and
// standard error joins the output.
TEST_F(NetCommandsTest, TheExecutableChecksANet) {
  const auto run = [](const std::string& arguments, std::string& output) {
    const std::string command = std::string(TESSALY_CLI_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    return WEXITSTATUS(pclose(pipe));
  };
  std::string output;
  EXPECT_EQ(run("check '" + (kNets / "escaped_texts.pn2").string() + "'", output), 0);
  EXPECT_EQ(output, "TclsTransInstant 1\nTclsNodeDiscrete 1\nTclsText 1\n");
  output.clear();
  // A missing net exits with 2 from the process as well.
  EXPECT_EQ(run("check '" + (folder_ / "absent.pn2").string() + "'", output), 2);
  EXPECT_NE(output.find("absent.pn2"), std::string::npos);
}

}  // namespace
}  // namespace tessaly::cli
