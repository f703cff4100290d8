/*
 * Runs the eval command through RunCli, which returns the exit code with the captured standard
 * output and error, and checks what one expression prints: its value clamped like a parameter
 * unless --raw is given, with --ref and --var supplying values. A faulty expression sends its
 * message to standard error with exit code one and prints nothing, and a malformed command line
 * gives the usage code. The built executable is also run through a shell to see that the same
 * codes reach the process exit status.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "CommandLine.h"
#include "support/RunCli.h"

namespace tessaly::cli {
namespace {

using testing::Result;
using testing::RunCli;

TEST(EvalCommand, PrintsTheActualValueOrTheRawResult) {
  // "--" ends option parsing, so "-5" is read as the expression. RefV is 0 unless --ref sets it,
  // so 1.7*2 prints 3.4. --var p1_tokens=3 answers P1_TOKENS, so variable names match regardless
  // of case.
  const struct { std::vector<std::string> arguments; const char* printed; } rows[] = {
      {{"eval", "2*3^2"}, "36\n"},
      {{"eval", "1/3"}, "0.333333333333333\n"},
      {{"eval", "--", "-5"}, "0\n"},                     // clamped like every parameter
      {{"eval", "--raw", "--", "-5"}, "-5\n"},
      {{"eval", "--raw", "2*3^2"}, "36\n"},
      {{"eval", "0.000001"}, "1E-6\n"},
      {{"eval", "RefV"}, "0\n"},                         // a formula without owner: reference 0
      {{"eval", "--ref", "1.7", "RefV*2"}, "3.4\n"},
      {{"eval", "--var", "p1_tokens=3", "P1_TOKENS*2"}, "6\n"},
  };
  for (const auto& row : rows) {
    const Result result = RunCli(row.arguments);
    // The last argument, the expression, labels a failure, and stderr is shown in case the exit
    // code is not zero.
    EXPECT_EQ(result.exitCode, kExitOk) << row.arguments.back() << ": " << result.err;
    EXPECT_EQ(result.out, row.printed) << row.arguments.back();
  }
}

TEST(EvalCommand, FaultsGoToStandardErrorWithExitCodeOne) {
  const struct { const char* text; const char* message; } rows[] = {
      {"10/0", "Division by Zero\n"},
      {"(1+2", "Bracketing Error\n"},
      {"P1_TOKENS", "Unknown Variable\n"},
      {"1E4000*1E4000", "Floating point overflow\n"},
      {"1E400", "Floating point overflow\n"},  // a parameter is a double
  };
  for (const auto& row : rows) {
    const Result result = RunCli({"eval", row.text});
    EXPECT_EQ(result.exitCode, kExitError) << row.text;
    EXPECT_EQ(result.err, row.message) << row.text;
    EXPECT_EQ(result.out, "") << row.text;
  }
  // Without --raw, 1E400 overflows a parameter's double; with --raw the text comes back as
  // written.
  EXPECT_EQ(RunCli({"eval", "--raw", "1E400"}).out, "1E400\n");
}

TEST(EvalCommand, RefusesMalformedCommandLines) {
  // The empty list, an unknown command, eval with no expression or with two, a non-numeric --ref,
  // a --var without '=' and an unknown option must each give the usage exit code and some message.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {}, {"frobnicate"}, {"eval"}, {"eval", "1", "2"}, {"eval", "--ref", "x", "1"},
           {"eval", "--var", "P1", "1"}, {"eval", "--bogus", "1"}}) {
    const Result result = RunCli(arguments);
    EXPECT_EQ(result.exitCode, kExitUsage);
    EXPECT_FALSE(result.err.empty());
  }
  EXPECT_EQ(RunCli({"help"}).exitCode, kExitOk);
}

TEST(EvalCommand, TheExecutableReportsThroughItsExitCode) {
  const auto run = [](const std::string& arguments) {
    // "2>&1" sends standard error into the pipe as well, so the fault message of SIN() is read as
    // output.
    const std::string command = std::string(TESSALY_CLI_PATH) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    const int status = pclose(pipe);
    // pclose returns the wait status, and WEXITSTATUS takes the process's exit code out of it.
    return std::make_pair(WEXITSTATUS(status), output);
  };
  EXPECT_EQ(run("eval 'MIN(3,1,2)'"), std::make_pair(0, std::string("1\n")));
  EXPECT_EQ(run("eval 'SIN()'"), std::make_pair(1, std::string("Function Argument Expected\n")));
}

}  // namespace
}  // namespace tessaly::cli
