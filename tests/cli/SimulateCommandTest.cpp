// tessaly-cli simulate: a headless run with its records, and how bad input
// and formula errors end it.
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

// The net is passed by the path built here, and the history file's caption is later expected to
// quote this same path verbatim.
const std::string kCell = (kData / "nets" / "cell.pn2").string();


using SimulateCommandTest = testing::CommandFolderTest;

TEST_F(SimulateCommandTest, RunsStepsAndWritesItsRecords) {
  // Each --plot expression adds one CSV column after the time column, so a row reads time,
  // P3_TOKENS, B1_LEVEL*2. The fixed --seed keeps the expected output below fixed.
  const Result result = RunCli({"simulate", kCell, "--steps", "8", "--seed", "3", "--plot", "P3_TOKENS", "--plot",
                                "B1_LEVEL*2", "--csv", In("run.csv"), "--history", In("history.txt"),
                                "--initial-data", In("initial.txt")});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // Standard output holds only the end time and each place's final marking. The CSV below has
  // eight rows for the eight steps, the last at time 5, and two of its steps do not advance the
  // clock, which is how eight steps end at time 6.
  EXPECT_EQ(result.out, "Time: 6\np1 0\np2 0\np3 2\nb1 1\n");
  // Two rows at times 2 and 4: the instantaneous transition fires without the clock moving.
  EXPECT_EQ(ReadBytes(In("run.csv")), "0,0,8\r\n1,0,7\r\n2,0,6\r\n2,1,6\r\n3,1,4.75\r\n4,1,3.5\r\n4,2,3.5\r\n5,2,2\r\n");
  // Both files are compared after the caption, because the second line names the net by the path
  // it was given, and that path differs between the temporary run and the reference file.
  EXPECT_EQ(AfterCaption(ReadBytes(In("history.txt"))),
            AfterCaption(ReadBytes(kData / "simulation" / "history.txt")));
  // The caption is checked on its own, with the CRLF line end that the generated records use.
  EXPECT_NE(ReadBytes(In("history.txt")).find("; Generated from " + kCell + " - Tessaly -  Release v2.4 Petri net file.\r\n"),
            std::string::npos);
  // The initial-data body starts with the first place's name, indented by two spaces, on a CRLF
  // line.
  EXPECT_EQ(AfterCaption(ReadBytes(In("initial.txt"))).substr(0, 6), "  p1\r\n");
}

TEST_F(SimulateCommandTest, TimeStepIsTheFieldsValue) {
  // A time step of 0.504 is taken as 0.5, so three steps reach 1.5 rather than 1.512.
  const Result result = RunCli({"simulate", kCell, "--steps", "3", "--time-step", "0.504"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_EQ(result.out.substr(0, result.out.find('\n')), "Time: 1.5");  // cut to 0.5
}

// Each row pairs an argument list with its exit code and with a piece of text that must appear in
// the error stream. Usage problems end with kExitUsage, an unreadable net with kExitNetFailed, and
// a bad plot formula with kExitError.
TEST_F(SimulateCommandTest, BadInputEndsWithAMessage) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"simulate", kCell}, kExitUsage, "--steps is required"},
      {{"simulate", kCell, "--steps", "x"}, kExitUsage, "--steps expects a whole number"},
      {{"simulate", "--steps", "3"}, kExitUsage, "no net file given"},
      {{"simulate", kCell, "--steps", "3", "--bogus"}, kExitUsage, "unexpected argument"},
      {{"simulate", In("missing.pn2"), "--steps", "3"}, kExitNetFailed, "missing.pn2"},
      {{"simulate", kCell, "--steps", "3", "--plot", "Q7_TOKENS"}, kExitError, "Unknown Variable"},
  };
  for (const auto& c : cases) {
    const Result result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
    // Only a substring is required, so the message can carry more context than the fragment
    // listed; for the missing net file, that fragment is just its name.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

TEST_F(SimulateCommandTest, AnErrorStillWritesWhatWasRecordedBeforeIt) {
  // p3 gets its first token at time 2: from then on 1/(2-P3_TOKENS*2) divides by zero.
  const Result result =
      RunCli({"simulate", kCell, "--steps", "8", "--plot", "1/(2-P3_TOKENS*2)", "--csv", In("run.csv")});
  // A formula error during the run ends with kExitError, not with a usage code.
  EXPECT_EQ(result.exitCode, kExitError);
  // The first row at time 2 still has p3 at 0, so 1/(2-0) gives 0.5. The instantaneous transition
  // then puts p3 at 1, and the next row's formula divides by zero. The three rows recorded before
  // that point are still written.
  EXPECT_EQ(ReadBytes(In("run.csv")), "0,0.5\r\n1,0.5\r\n2,0.5\r\n");
}

}  // namespace
}  // namespace tessaly::cli
