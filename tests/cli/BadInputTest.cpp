// Every command of tessaly-cli against the bad inputs a user can give: each
// ends with one message naming the file or the value, its documented exit
// code, and no partial output file. (TESSALY_PRINT_BAD_INPUTS=1 prints the
// table of what each case answered.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "NetCommands.h"
#include "support/CommandFolder.h"
#include "support/RunCli.h"

namespace tessaly::cli::testing {
namespace {

namespace fs = std::filesystem;

// In a case's command line these stand for the prepared files and folders.
constexpr const char* kMissing = "{missing}";
constexpr const char* kUnreadable = "{unreadable}";
constexpr const char* kFolder = "{folder}";
constexpr const char* kEmpty = "{empty}";
constexpr const char* kBinary = "{binary}";
constexpr const char* kCut = "{cut}";
constexpr const char* kGraph = "{graph}";
constexpr const char* kNet = "{net}";
constexpr const char* kPnml = "{pnml}";
constexpr const char* kNoFolderOut = "{nofolder}/out";
constexpr const char* kReadOnlyOut = "{readonly}/out";

// One row of the table: a command line with placeholders, the exit code it must end with, text
// that stderr must contain, and optionally a path that must not exist afterwards; an empty
// noOutput skips that last check.
struct BadInput {
  const char* input;                   // what is wrong, for the table
  std::vector<std::string> arguments;  // with the placeholders above
  // In these cases always one of kExitNetFailed, kExitError or kExitUsage.
  int exitCode;
  // Matched as a substring, so a row may give only the part that is the same for every command,
  // such as "{missing}" or "Is a directory".
  std::string message;  // what stderr must hold; placeholders allowed
  // A file the command must not leave behind (placeholders allowed).
  std::string noOutput = {};
};

// The messages go through the same expansion as the arguments, so "{missing}" in a message matches
// the full path that the command was given.
const BadInput kCases[] = {
    // Net files that cannot be read: exit 2, nothing written.
    {"missing file", {"check", kMissing}, kExitNetFailed, "Cannot open the file \"{missing}\": No such file or directory"},
    {"unreadable file", {"check", kUnreadable}, kExitNetFailed, "Cannot open the file \"{unreadable}\": Permission denied"},
    {"a directory", {"check", kFolder}, kExitNetFailed, "Cannot read the file \"{folder}\": Is a directory"},
    {"empty file", {"check", kEmpty}, kExitNetFailed, "{empty} is not a Tessaly net file"},
    {"binary file", {"check", kBinary}, kExitNetFailed, "{binary} is not a Tessaly net file"},
    {"graph file as a net", {"check", kGraph}, kExitNetFailed, "{graph} is not a Tessaly net file"},
    {"truncated net", {"check", kCut}, kExitError, "The file is cut short"},
    {"unknown option", {"check", kNet, "--fast"}, kExitUsage, "unexpected argument \"--fast\""},

    {"missing file", {"resave", kMissing, "{out}.pn2"}, kExitNetFailed, "{missing}", "{out}.pn2"},
    {"a directory", {"resave", kFolder, "{out}.pn2"}, kExitNetFailed, "Is a directory", "{out}.pn2"},
    {"binary file", {"resave", kBinary, "{out}.pn2"}, kExitNetFailed, "{binary} is not a Tessaly net file", "{out}.pn2"},
    {"graph file as a net", {"resave", kGraph, "{out}.pn2"}, kExitNetFailed, "{graph} is not a Tessaly net file", "{out}.pn2"},
    {"truncated net", {"resave", kCut, "{out}.pn2"}, kExitError, "The file is cut short"},
    {"output folder missing", {"resave", kNet, "{nofolder}/out.pn2"}, kExitNetFailed,
     "Cannot create the file \"{nofolder}/out.pn2\"", "{nofolder}"},
    {"output folder read-only", {"resave", kNet, "{readonly}/out.pn2"}, kExitNetFailed,
     "Cannot create the file \"{readonly}/out.pn2\"", "{readonly}/out.pn2"},
    {"output is a directory", {"resave", kNet, kFolder}, kExitNetFailed, "Cannot replace the file \"{folder}\""},

    {"empty file", {"simulate", kEmpty, "--steps", "3", "--csv", "{out}.csv"}, kExitNetFailed,
     "{empty} is not a Tessaly net file", "{out}.csv"},
    {"binary file", {"simulate", kBinary, "--steps", "3", "--history", "{out}.txt"}, kExitNetFailed,
     "{binary} is not a Tessaly net file", "{out}.txt"},
    {"truncated net", {"simulate", kCut, "--steps", "3"}, kExitError, "The file is cut short"},
    {"unknown option", {"simulate", kNet, "--steps", "3", "--fast"}, kExitUsage, "unexpected argument \"--fast\""},
    {"out-of-range number", {"simulate", kNet, "--steps", "-1"}, kExitUsage, "--steps cannot be negative"},
    {"out-of-range number", {"simulate", kNet, "--steps", "3", "--seed", "99999999999"}, kExitUsage,
     "--seed expects a whole number, not \"99999999999\""},
    {"formula that does not parse", {"simulate", kNet, "--steps", "3", "--plot", "p1_TOKENS+", "--csv", "{out}.csv"},
     kExitError, "--plot \"p1_TOKENS+\": Syntax Error"},
    {"output folder missing", {"simulate", kNet, "--steps", "3", "--csv", "{nofolder}/out.csv"}, kExitError,
     "Cannot create the file \"{nofolder}/out.csv\"", "{nofolder}"},
    {"output folder read-only", {"simulate", kNet, "--steps", "3", "--history", "{readonly}/out.txt"}, kExitError,
     "Cannot create the file \"{readonly}/out.txt\"", "{readonly}/out.txt"},

    {"missing file", {"reach", kMissing, "-o", "{out}.rag"}, kExitNetFailed, "{missing}", "{out}.rag"},
    {"graph file as a net", {"reach", kGraph, "-o", "{out}.rag"}, kExitNetFailed, "{graph} is not a Tessaly net file",
     "{out}.rag"},
    {"truncated net", {"reach", kCut, "-o", "{out}.rag"}, kExitError, "The file is cut short"},
    {"unknown option", {"reach", kNet, "--fast"}, kExitUsage, "unexpected argument \"--fast\""},
    {"out-of-range number", {"reach", kNet, "--limit", "0", "-o", "{out}.rag"}, kExitUsage,
     "--limit expects a whole number from 1 to 100000000, not \"0\"", "{out}.rag"},
    {"output folder missing", {"reach", kNet, "-o", "{nofolder}/out.rag"}, kExitError,
     "Cannot create the file \"{nofolder}/out.rag\"", "{nofolder}"},
    {"output folder read-only", {"reach", kNet, "-o", "{readonly}/out.rag"}, kExitError,
     "Cannot create the file \"{readonly}/out.rag\"", "{readonly}/out.rag"},

    {"a directory", {"steady", kFolder, "-m", "tokens:p1", "-o", "{out}.txt"}, kExitNetFailed, "Is a directory",
     "{out}.txt"},
    {"binary file", {"steady", kBinary, "-m", "tokens:p1"}, kExitNetFailed, "{binary} is not a Tessaly net file"},
    {"truncated net", {"steady", kCut, "-m", "tokens:p1"}, kExitError, "The file is cut short"},
    {"unknown option", {"steady", kNet, "-m", "tokens:p1", "--fast"}, kExitUsage, "unexpected argument \"--fast\""},
    {"out-of-range number", {"steady", kNet, "-m", "tokens:p1", "--precision", "-1"}, kExitUsage,
     "--precision expects a number above 0, not \"-1\""},
    {"out-of-range number", {"steady", kNet, "-m", "tokens:p1", "--iterations", "0"}, kExitUsage,
     "--iterations expects a whole number from 1 to 1000000000, not \"0\""},
    {"unknown object", {"steady", kNet, "-m", "tokens:nosuchplace", "-o", "{out}.txt"}, kExitUsage,
     "-m tokens:nosuchplace: the net has no place named \"nosuchplace\"", "{out}.txt"},
    {"unknown object", {"steady", kNet, "-m", "rate:p1"}, kExitUsage,
     "-m rate:p1: the net has no transition named \"p1\""},
    {"formula that does not parse", {"steady", kNet, "-m", "macro:P1_TOKENS>+", "-o", "{out}.txt"}, kExitError,
     "-m macro:P1_TOKENS>+: Syntax Error", "{out}.txt"},
    {"output folder missing", {"steady", kNet, "-m", "tokens:p1", "-o", "{nofolder}/out.txt"}, kExitError,
     "Cannot create the file \"{nofolder}/out.txt\"", "{nofolder}"},

    {"empty file", {"transient", kEmpty, "-m", "tokens:p1", "--time", "0", "1", "2"}, kExitNetFailed,
     "{empty} is not a Tessaly net file"},
    {"out-of-range number", {"transient", kNet, "-m", "tokens:p1", "--time", "0", "1", "many"}, kExitUsage,
     "--time expects a number, not \"many\""},
    {"out-of-range number", {"transient", kNet, "-m", "tokens:p1", "--time", "0", "1", "2", "--precision-index", "0"},
     kExitUsage, "--precision-index expects a whole number from 1 to 1000000000, not \"0\""},
    {"formula that does not parse", {"transient", kNet, "-m", "macro:(", "--time", "0", "1", "2"}, kExitError,
     "-m macro:(: "},
    {"output folder read-only", {"transient", kNet, "-m", "tokens:p1", "--time", "0", "1", "2", "-o", "{readonly}/l.txt"},
     kExitError, "Cannot create the file \"{readonly}/l.txt\"", "{readonly}/l.txt"},

    {"graph file as a net", {"invariants", kGraph, "-o", "{out}.imf"}, kExitNetFailed,
     "{graph} is not a Tessaly net file", "{out}.imf"},
    {"truncated net", {"invariants", kCut}, kExitError, "The file is cut short"},
    {"unknown option", {"invariants", kNet, "--fast"}, kExitUsage, "unexpected argument \"--fast\""},
    {"out-of-range number", {"invariants", kNet, "-o", "{out}.imf", "--tab", "9"}, kExitUsage,
     "--tab expects a tab number from 0 to 5, not \"9\"", "{out}.imf"},
    {"output folder missing", {"invariants", kNet, "-o", "{nofolder}/out.imf"}, kExitError,
     "Cannot create the file \"{nofolder}/out.imf\"", "{nofolder}"},

    {"missing file", {"export", kMissing, "{out}.svg"}, kExitNetFailed, "{missing}", "{out}.svg"},
    {"binary file", {"export", kBinary, "{out}.svg"}, kExitNetFailed, "{binary} is not a Tessaly net file", "{out}.svg"},
    {"truncated net", {"export", kCut, "{out}.svg"}, kExitError, "The file is cut short"},
    {"unknown option", {"export", kNet, "--fast"}, kExitUsage, "not \"--fast\""},
    {"output folder missing", {"export", kNet, "{nofolder}/out.emf"}, kExitError,
     "Cannot create the file \"{nofolder}/out.emf\"", "{nofolder}"},
    {"output folder read-only", {"export", kNet, "{readonly}/out.svg"}, kExitError,
     "Cannot create the file \"{readonly}/out.svg\"", "{readonly}/out.svg"},

    {"missing file", {"import-pnml", "{missing}.pnml", "{out}.pn2"}, kExitNetFailed,
     "Cannot open the file \"{missing}.pnml\": No such file or directory", "{out}.pn2"},
    {"a directory", {"import-pnml", "{folder}", "{out}.pn2"}, kExitNetFailed,
     "Cannot read the file \"{folder}\": Is a directory", "{out}.pn2"},
    {"net file as PNML", {"import-pnml", kNet, "{out}.pn2"}, kExitNetFailed, "Not a PNML file", "{out}.pn2"},
    {"binary file", {"import-pnml", kBinary, "{out}.pn2"}, kExitNetFailed, "{binary}: Malformed XML at line 1",
     "{out}.pn2"},
    {"output folder missing", {"import-pnml", kPnml, "{nofolder}/out.pn2"}, kExitNetFailed,
     "Cannot create the file \"{nofolder}/out.pn2\"", "{nofolder}"},
    {"binary file", {"export-pnml", kBinary, "{out}.pnml"}, kExitNetFailed, "{binary} is not a Tessaly net file",
     "{out}.pnml"},
    {"truncated net", {"export-pnml", kCut, "{out}.pnml"}, kExitError, "The file is cut short"},
    {"output folder missing", {"export-pnml", kNet, "{nofolder}/out.pnml"}, kExitNetFailed,
     "Cannot create the file \"{nofolder}/out.pnml\"", "{nofolder}"},

    {"unknown option", {"eval", "--fast", "1"}, kExitUsage, "unknown or incomplete option \"--fast\""},
    {"out-of-range number", {"eval", "--ref", "1e999", "RefV"}, kExitUsage, "--ref expects a number, not \"1e999\""},
    {"formula that does not parse", {"eval", "2*("}, kExitError, "Bracketing Error"},
    {"unknown command", {"evaluate", "1"}, kExitUsage, "unknown command \"evaluate\""},
};

// Prepares one file or folder per placeholder in folder_, the per-test folder, and turns
// placeholders into paths inside it.
class BadInputTest : public CommandFolderTest {
 protected:
  void SetUp() override {
    CommandFolderTest::SetUp();
    // cycle.pn2 is the one well-formed net; cut.pn2 and unreadable.pn2 are made from the same
    // bytes, so each fails only for being cut short or unreadable.
    const std::string net = ReadBytes(kData / "nets" / "cycle.pn2");
    Write("net.pn2", net);
    // The first half of the bytes, for instance 600 of 1200, so the file starts like a net and
    // ends early.
    Write("cut.pn2", net.substr(0, net.size() / 2));
    Write("empty.pn2", "");
    // The length 16 is given explicitly because the bytes contain NULs, where a constructor taking
    // only a C string would stop.
    Write("binary.pn2", std::string("\x7f" "ELF\x02\x01\x01\0\0\0<\x89\xff>\0", 16));
    Write("unreadable.pn2", net);
    // With perms::none, opening fails with "Permission denied", except for root, as
    // PermissionsApply says.
    fs::permissions(folder_ / "unreadable.pn2", fs::perms::none);
    // A directory with a net file's name, so only its kind makes it wrong; missing.pn2, which
    // "{missing}" names, is never created.
    fs::create_directories(folder_ / "folder.pn2");
    fs::create_directories(folder_ / "readonly");
    // Read and search but no write: the folder can be entered and listed, but creating a file in
    // it fails.
    fs::permissions(folder_ / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    // A reachability graph under a .pn2 name, so a command can reject it only by its content, not
    // by its extension.
    fs::copy_file(kData / "reachability" / "two_places.rag", folder_ / "graph.pn2");
    // A well-formed PNML file, so the import-pnml row about a missing output folder fails only on
    // the output.
    fs::copy_file(kData / "pnml" / "bounded_buffer.pnml", folder_ / "net.pnml");
  }
  void TearDown() override {
    // Full owner permissions are restored before the base TearDown cleans up the folder.
    fs::permissions(folder_ / "readonly", fs::perms::owner_all);
    CommandFolderTest::TearDown();
  }

  void Write(const char* name, const std::string& bytes) const {
    // Binary mode writes the bytes unchanged; the temporary stream is flushed and closed at the
    // end of the statement.
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
  }

  std::string Expand(std::string text) const {
    // Each placeholder maps to a path in the test folder; "{nofolder}" is never created, and
    // "{out}" is a stem to which the rows add an extension.
    const std::pair<const char*, std::string> names[] = {
        {kMissing, In("missing.pn2")}, {kUnreadable, In("unreadable.pn2")}, {kFolder, In("folder.pn2")},
        {kEmpty, In("empty.pn2")},     {kBinary, In("binary.pn2")},         {kCut, In("cut.pn2")},
        {kGraph, In("graph.pn2")},     {kNet, In("net.pn2")},               {kPnml, In("net.pnml")},
        {"{nofolder}", In("nofolder")}, {"{readonly}", In("readonly")},     {"{out}", In("out")}};
    // The placeholders are replaced one after another; "{missing}.pnml" becomes the path of
    // missing.pn2 followed by ".pnml", which does not exist either.
    for (const auto& [placeholder, value] : names) {
      for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at)) {
        text.replace(at, std::string_view(placeholder).size(), value);
        // The search resumes after the inserted path, so placeholder text inside an inserted path
        // is never expanded again.
        at += value.size();
      }
    }
    return text;
  }

  // A user who may write anywhere (root) can read a file without read
  // permission and write into a read-only folder.
  static bool PermissionsApply() { return ::geteuid() != 0; }
};

// A row depends on permissions when an argument names the unreadable file or the read-only folder;
// as root those cannot fail, so such rows are skipped.
bool NeedsPermissions(const BadInput& c) {
  for (const std::string& argument : c.arguments) {
    if (argument.find("{unreadable}") != std::string::npos || argument.find("{readonly}") != std::string::npos)
      return true;
  }
  return false;
}

// The table is one row per command and input: it shows at a glance which
// command answers which input how.
TEST_F(BadInputTest, EveryCommandAnswersEveryBadInputWithOneMessageItsExitCodeAndNoOutput) {
  // Only whether the variable is set counts, not its value.
  const bool print = std::getenv("TESSALY_PRINT_BAD_INPUTS") != nullptr;
  int skipped = 0;
  for (const BadInput& c : kCases) {
    if (NeedsPermissions(c) && !PermissionsApply()) {
      ++skipped;
      continue;
    }
    std::vector<std::string> arguments;
    // Each argument is expanded on its own, so it reaches the CLI as one argument even if the path
    // holds spaces.
    for (const std::string& argument : c.arguments) arguments.push_back(Expand(argument));
    const Result result = RunCli(arguments);
    const std::string message = Expand(c.message);
    // When stderr has no newline, find gives npos and the whole of stderr is taken.
    const std::string shown = result.err.substr(0, result.err.find('\n'));
    // Shows the command and the row's label with the full stderr, so a failed expectation names
    // its row.
    SCOPED_TRACE(c.arguments.front() + " / " + c.input + ": " + result.err);
    EXPECT_EQ(result.exitCode, c.exitCode);
    // The expected text may appear anywhere in stderr, not only on its first line.
    EXPECT_NE(result.err.find(message), std::string::npos);
    // One message: a single line, or for a wrong command line its first
    // line followed by the usage text.
    if (c.exitCode == kExitUsage && result.err.find("\nUsage") != std::string::npos) {
      // With usage text following, the first line must begin with the program's name.
      EXPECT_TRUE(shown.starts_with("tessaly-cli"));
    } else {
      // Exactly one newline means one line ending in a newline: zero would mean no message or an
      // unterminated one, and two or more would mean a second message.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
    }
    if (!c.noOutput.empty()) {
      // In the missing-folder rows noOutput is the folder itself, so this also checks that the
      // command did not create the folder to write into.
      EXPECT_FALSE(fs::exists(Expand(c.noOutput)));
    }
    for (const auto& entry : fs::directory_iterator(folder_)) {
      // A leftover file ending in ".tmp" counts as partial output, just like the output file
      // itself.
      EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
    }
    // What a damaged net's run wrote goes, so that the next case starts clean.
    for (const char* written : {".pn2", ".csv", ".txt", ".rag", ".imf", ".svg", ".emf", ".pnml"}) {
      // fs::remove on an absent file just returns false, so every extension is tried whether or
      // not the row wrote it.
      fs::remove(In("out") + written);
    }
    if (print) {
      // One table row per case: command, input, first line of stderr, exit code.
      std::cout << "| " << c.arguments.front() << " | " << c.input << " | " << shown << " | " << result.exitCode
                << " |\n";
    }
  }
  // Printed once after the loop, so a run as root says how many rows it did not try.
  if (skipped > 0) std::cout << skipped << " cases of file permissions skipped: running as root\n";
}

}  // namespace
}  // namespace tessaly::cli::testing
