// tessaly-cli steady and transient: the listing on standard output, a graph
// given or built, and what bad input does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// The cycle fixture net used by every test in this file.
const std::string kCycle = (kData / "nets" / "cycle.pn2").string();


using PerformanceCommandsTest = testing::CommandFolderTest;

// The listing writes decimal commas. Sweeping Lm1 from 1 to 3 in steps of 1 gives three rows; the
// values fit 1 / (1 + Lm1) tokens in p1 and Lm1 / (1 + Lm1) for t1's rate, so Lm1 = 2 gives 0,3333
// and 0,6667. Both solvers must print the same listing.
TEST_F(PerformanceCommandsTest, SteadyStateOverARateSweep) {
  const std::string expected =
      "\n Analyze successful.  Data listing follows.\n"
      "Argument Value (Lm1)\n"
      "\tAverage tokens count in p1\n"
      "\t\tAverage operation rate of t1\n"
      "1,0000\t0,5000\t0,5000\n"
      "2,0000\t0,3333\t0,6667\n"
      "3,0000\t0,2500\t0,7500\n"
      "\n";
  for (const char* method : {"gauss", "seidel"}) {
    const Result result = RunCli({"steady", kCycle, "-m", "tokens:p1", "-m", "rate:t1", "--method", method, "--arg1",
                                  "Lm1", "1", "3", "1", "-o", In("listing")});
    ASSERT_EQ(result.exitCode, kExitOk) << result.err;
    EXPECT_EQ(result.out, expected) << method;
  }
  // -o "listing" saves to "listing.txt", and the saved copy starts with "\r\n" where standard
  // output starts with "\n".
  std::ifstream saved(In("listing.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()).substr(0, 2), "\r\n");
}

TEST_F(PerformanceCommandsTest, TransientFromAGraphFile) {
  ASSERT_EQ(RunCli({"reach", kCycle, "-o", In("cycle.rag")}).exitCode, kExitOk);
  // reach builds the graph file first, and transient then reads it through --graph.
  const Result result = RunCli({"transient", kCycle, "--graph", In("cycle.rag"), "-m", "tokens:p1", "--time", "0", "1", "2"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  // p1(t) = 1/2 + 1/2 e^(-2t) for a token cycling at rates 1 and 1.
  EXPECT_NE(result.out.find("0,0000\t1,0000\n1,0000\t0,5677\n"), std::string::npos) << result.out;
}

// Each case must give its exit code, have its message appear in stderr and print nothing on
// standard output.
TEST_F(PerformanceCommandsTest, BadInputEndsWithAMessage) {
  const struct {
    std::vector<std::string> arguments;
    int exitCode;
    const char* message;
  } cases[] = {
      {{"steady", kCycle}, kExitUsage, "no measure given"},
      {{"steady", kCycle, "-m", "volume:p1"}, kExitUsage, "-m expects KIND:OBJECT"},
      {{"steady", kCycle, "-m", "tokens:p1", "--method", "lu"}, kExitUsage, "--method is gauss or seidel"},
      {{"transient", kCycle, "-m", "tokens:p1"}, kExitUsage, "--time FROM TO STEPS is required"},
      {{"steady", kCycle, "-m", "tokens:p1", "--arg1", "Lm1", "0", "3", "1"}, kExitUsage, "reads 0"},
      {{"steady", In("missing.pn2"), "-m", "tokens:p1"}, kExitNetFailed, "missing.pn2"},
      {{"steady", kCycle, "-m", "tokens:p1", "--graph", In("missing.rag")}, kExitError, "missing.rag"},
      {{"steady", kCycle, "-m", "macro:P1_TOKENS>+"}, kExitError, "Syntax Error"},
      {{"transient", kCycle, "-m", "macrocost:P1_TOKENS>+", "--time", "0", "1", "2"}, kExitError, "Syntax Error"},
  };
  for (const auto& c : cases) {
    const Result result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << c.message;
  }
}

// Half the time in each place, each place's cost 1.
TEST_F(PerformanceCommandsTest, MacroStateMeasures) {
  const Result result = RunCli({"steady", kCycle, "-m", "macro:P1_TOKENS>0", "-m", "macrocost:P1_TOKENS>0", "-m",
                                "macrocost:True"});
  ASSERT_EQ(result.exitCode, kExitOk) << result.err;
  EXPECT_NE(result.out.find("\n0,0000\t0,5000\t0,5000\t1,0000\n"), std::string::npos) << result.out;
}

// A graph the model cannot be made of: its one message, and no listing.
TEST_F(PerformanceCommandsTest, AGraphThatCannotBeSolvedIsToldOnce) {
  const struct {
    const char* command;
    const char* graph;
    const char* message;
  } cases[] = {
      {"steady", "Totally found markings number = 2\r\nPositionsList: p1;p2;\r\nM0 = [1,0] [t1>M1;\r\nM1 = [0,1] [\r\n",
       "Petry Net contains dead markings. Calculation aborted!\n"},
      {"transient",
       "!!!Warning : Marking number limit exceeded\r\nTotally found markings number = 1\r\nPositionsList: p1;p2;\r\n"
       "M0 = [1,0] [t1>M0;\r\n",
       "Markings limit Exceeded. Calculation aborted!\n"},
  };
  for (const auto& c : cases) {
    std::ofstream(In("graph.rag"), std::ios::binary) << c.graph;
    std::vector<std::string> arguments{c.command, kCycle, "--graph", In("graph.rag"), "-m", "tokens:p1"};
    // transient also needs --time, which steady does not take.
    if (std::string(c.command) == "transient") arguments.insert(arguments.end(), {"--time", "0", "1", "2"});
    const Result result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, kExitError) << c.command;
    EXPECT_EQ(result.err, c.message) << c.command;
    EXPECT_EQ(result.out, "") << c.command;
  }
}

}  // namespace
}  // namespace tessaly::cli
