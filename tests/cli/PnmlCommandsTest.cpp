// tessaly-cli convert, import-pnml and export-pnml: a PNML net becomes a net
// file the other commands analyse and back; a file that cannot be read
// leaves the output alone.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "CommandLine.h"
#include "NetCommands.h"
#include "support/RunCli.h"

namespace tessaly::cli {
namespace {

namespace fs = std::filesystem;
using testing::Result;
using testing::RunCli;

// The fixture PNML nets, and the sample nets folder given by the build.
const fs::path kPnml = fs::path(TESSALY_TEST_DATA_DIR) / "pnml";
const fs::path kSamples = TESSALY_SAMPLES_DIR;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own scratch folder, removed afterwards, and In() names a file in it.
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
  // The imported net holds 4 timed transitions, 12 normal arcs and 6 places.
  EXPECT_EQ(check.out, "TclsTransTimed 4\nTclsLinkNormal 12\nTclsNodeDiscrete 6\n");

  // Producer ready or holding an item, 0 to 2 items in the buffer, consumer
  // ready or holding an item: every one of the 2 x 3 x 2 combinations.
  const Result reach = RunCli({"reach", In("buffer.pn2"), "-o", In("buffer.rag")});
  EXPECT_EQ(reach.exitCode, kExitOk) << reach.err;
  // 2 producer states x 3 buffer fills x 2 consumer states give 12 markings.
  EXPECT_EQ(reach.out, "Totally found markings number = 12\n");

  // Every net command reads the PNML file itself as well.
  const Result direct = RunCli({"reach", (kPnml / "bounded_buffer.pnml").string(), "-o", In("direct.rag")});
  EXPECT_EQ(direct.exitCode, kExitOk) << direct.err;
  // Reading the PNML file directly must give the same reach and check output as the converted net
  // file.
  EXPECT_EQ(direct.out, reach.out);
  EXPECT_EQ(RunCli({"check", (kPnml / "bounded_buffer.pnml").string()}).out, check.out);
}

TEST_F(PnmlCommandsTest, AFileThatIsNotAPtNetLeavesTheOutputAlone) {
  std::ofstream(In("out.pn2")) << "before";
  // The net type here is not the place/transition grammar, so the import is refused.
  std::ofstream(In("coloured.pnml"))
      << "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/symmetricnet\"/></pnml>";
  const Result result = RunCli({"import-pnml", In("coloured.pnml"), In("out.pn2")});
  EXPECT_EQ(result.exitCode, kExitNetFailed);
  EXPECT_EQ(result.err, In("coloured.pnml") + ": only place/transition nets can be imported\n");
  std::ifstream in(In("out.pn2"));
  std::string content;
  std::getline(in, content);
  // The output's first line is still "before", so the refused import wrote nothing.
  EXPECT_EQ(content, "before");
  EXPECT_EQ(RunCli({"import-pnml", "only-one"}).exitCode, kExitUsage);
}

// For each sample, resave gives the program's own form; export-pnml and import-pnml must then give
// back exactly those bytes. The count guards against an empty samples folder passing.
TEST_F(PnmlCommandsTest, EverySampleComesBackFromPnmlByteForByte) {
  int samples = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(kSamples)) {
    if (entry.path().extension() != ".pn2") continue;
    ++samples;
    const std::string name = entry.path().filename().string();
    ASSERT_EQ(RunCli({"resave", entry.path().string(), In("saved.pn2")}).exitCode, kExitOk) << name;
    const Result exported = RunCli({"export-pnml", entry.path().string(), In("net.pnml")});
    ASSERT_EQ(exported.exitCode, kExitOk) << name << exported.err;
    const Result imported = RunCli({"import-pnml", In("net.pnml"), In("back.pn2")});
    ASSERT_EQ(imported.exitCode, kExitOk) << name << imported.err;
    EXPECT_EQ(ReadBytes(In("back.pn2")), ReadBytes(In("saved.pn2"))) << name;
  }
  EXPECT_GT(samples, 0);
}

TEST_F(PnmlCommandsTest, ExportNamesWhatOnlyTessalyUnderstands) {
  const fs::path nets = fs::path(TESSALY_TEST_DATA_DIR) / "nets";
  // A net of plain classes exports silently; a net with objects that PNML cannot express names
  // them on stderr, but the export still succeeds.
  const Result plain = RunCli({"export-pnml", (nets / "two_places.pn2").string(), In("plain.pnml")});
  EXPECT_EQ(plain.exitCode, kExitOk);
  EXPECT_EQ(plain.err, "");
  const Result rich = RunCli({"export-pnml", (nets / "every_class.pn2").string(), In("rich.pnml")});
  EXPECT_EQ(rich.exitCode, kExitOk);
  EXPECT_EQ(rich.err, "Only Tessaly understands: b1 u1 L3 L4 L5 L6 L7 L8 L9 L10 L11\n");
}

// One conversion: IN (under tests/data) to OUT (in the test's folder, where
// it holds "before" beforehand), with the exit code and stderr expected.
struct Conversion {
  const char* in;
  const char* out;
  int exitCode;
  const char* err;
};

// Lets GoogleTest show a conversion as "IN -> OUT" in test output.
void PrintTo(const Conversion& conversion, std::ostream* os) { *os << conversion.in << " -> " << conversion.out; }

class ConvertTest : public PnmlCommandsTest, public ::testing::WithParamInterface<Conversion> {};

// The extensions of IN and OUT decide the formats read and written, regardless of case.
TEST_P(ConvertTest, WritesTheSameNetOrLeavesTheOutputAlone) {
  const Conversion& conversion = GetParam();
  const std::string in = (fs::path(TESSALY_TEST_DATA_DIR) / conversion.in).string();
  const std::string out = In(conversion.out);
  std::ofstream(out) << "before";

  const Result result = RunCli({"convert", in, out});
  EXPECT_EQ(result.exitCode, conversion.exitCode);
  // Only the expected prefix of stderr is compared first, since the message of a failed conversion
  // goes on with a path.
  EXPECT_EQ(result.err.substr(0, std::string(conversion.err).size()), conversion.err);
  // After a failed conversion, OUT must still hold "before".
  if (result.exitCode != kExitOk) {
    EXPECT_EQ(ReadBytes(out), "before");
    return;
  }
  EXPECT_EQ(result.err, conversion.err);
  // The net read from OUT is the net read from IN.
  const Result fromIn = RunCli({"check", in});
  ASSERT_EQ(fromIn.exitCode, kExitOk) << fromIn.err;
  // A successful conversion must print exactly the expected stderr, and check must count the same
  // classes in OUT as in IN.
  EXPECT_EQ(RunCli({"check", out}).out, fromIn.out);
}

// A .txt output or one with no extension is a usage error; an input that does not exist gives
// kExitNetFailed.
INSTANTIATE_TEST_SUITE_P(
    ExtensionsChooseTheFormats, ConvertTest,
    ::testing::Values(
        Conversion{"nets/every_class.pn2", "rich.pnml", kExitOk,
                   "Only Tessaly understands: b1 u1 L3 L4 L5 L6 L7 L8 L9 L10 L11\n"},
        Conversion{"pnml/bounded_buffer.pnml", "buffer.pn2", kExitOk, ""},
        Conversion{"nets/two_places.pn2", "copy.PN2", kExitOk, ""},
        Conversion{"pnml/odd_ids.pnml", "copy.PNML", kExitOk, ""},
        Conversion{"pnml/no_such_net.PNML", "missing.pn2", kExitNetFailed, "Cannot open the file \""},
        Conversion{"pnml/odd_names.pnml", "net.txt", kExitUsage, "tessaly-cli convert: \""},
        Conversion{"nets/two_places.pn2", "net", kExitUsage, "tessaly-cli convert: \""}));

TEST_F(PnmlCommandsTest, ConvertIsListedAndChecksItsArguments) {
  EXPECT_NE(RunCli({"help"}).out.find("  convert IN OUT\n"), std::string::npos);
  const Result missing = RunCli({"convert", "only-one.pn2"});
  EXPECT_EQ(missing.exitCode, kExitUsage);
  // The usage line must open stderr, at position 0.
  EXPECT_EQ(missing.err.rfind("Usage: tessaly-cli convert IN OUT\n", 0), 0u);
}

}  // namespace
}  // namespace tessaly::cli
