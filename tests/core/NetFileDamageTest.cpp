// Files that hold no net, and nets that are damaged: a file that is no net
// is refused and leaves the net being edited alone; a damaged one is read as
// far as it goes and says, in one message, what was lost; every net the
// project ships or writes still reads whole and silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "support/RecordingHost.h"
#include "support/FileBytes.h"

namespace tessaly::model {
namespace {

using ::tessaly::test_files::FileBytes;

namespace fs = std::filesystem;

const fs::path kData = TESSALY_TEST_DATA_DIR;
const fs::path kSamples = TESSALY_SAMPLES_DIR;
constexpr std::string_view kCutShort = "The file is cut short: it ends inside an element";


class NetFileDamageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterStandardClasses(); }
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  RecordingHost host;
  TKelDesigner document{host};

 private:
  fs::path folder_ = fs::temp_directory_path() / ("tessaly_damage_" + std::to_string(::getpid()));
};

struct NotANet {
  const char* what;
  std::string bytes;
};

void PrintTo(const NotANet& file, std::ostream* stream) { *stream << file.what; }

class NotANetFileTest : public NetFileDamageTest, public ::testing::WithParamInterface<NotANet> {};

TEST_P(NotANetFileTest, IsRefusedByNameAndTheNetBeingEditedStays) {
  LoadNet(document, kData / "nets" / "every_class.pn2");
  const std::string before = SaveNetToText(document);
  const fs::path path = Write("file.pn2", GetParam().bytes);
  try {
    LoadNet(document, path);
    ADD_FAILURE() << "read as a net";
  } catch (const ENotANetFile& error) {
    EXPECT_EQ(std::string(error.what()), path.string() + " is not a Tessaly net file");
  }
  EXPECT_EQ(SaveNetToText(document), before);
  EXPECT_TRUE(host.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, NotANetFileTest,
    ::testing::Values(
        NotANet{"Empty", ""}, NotANet{"WhiteSpace", " \r\n\t\r\n"},
        NotANet{"Binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0<\x89\xff>\0\x10\x03", 18)},
        NotANet{"PlainText", "Some notes about the net.\r\n"},
        NotANet{"WebPage", "<!DOCTYPE html>\r\n<html><head><title>Nets</title></head><body><p>p1</p></body></html>\r\n"},
        NotANet{"GraphFile", FileBytes(kData / "reachability" / "two_places.rag")},
        NotANet{"Pnml", FileBytes(kData / "pnml" / "bounded_buffer.pnml")},
        NotANet{"CutInsideTheFirstTag", "<object class=\"TclsNodeDiscrete\" name=\"p"}),
    [](const auto& info) { return std::string(info.param.what); });

// A cut anywhere in a file either falls where no element is open (the file
// then looks whole), leaves nothing of a net, or gives a damaged read with
// one message; never another failure.
TEST_F(NetFileDamageTest, ACutAnywhereReadsAsFarAsTheFileGoes) {
  const std::string whole = FileBytes(kData / "nets" / "every_class.pn2");
  int damaged = 0;
  for (std::size_t length = 1; length < whole.size(); length += 37) {
    RecordingHost cutHost;
    TKelDesigner cut(cutHost);
    const fs::path path = Write("cut.pn2", whole.substr(0, length));
    try {
      if (LoadNet(cut, path) == NetRead::Damaged) {
        ++damaged;
        ASSERT_EQ(cutHost.errors.size(), 1u) << "cut at " << length;
        EXPECT_NE(cutHost.errors[0].find(kCutShort), std::string::npos) << cutHost.errors[0];
      } else {
        EXPECT_TRUE(cutHost.errors.empty()) << "cut at " << length << ": " << cutHost.errors[0];
      }
      EXPECT_LE(cut.ObjectCount(), 25);
    } catch (const ENotANetFile&) {
      EXPECT_LT(length, whole.find("</object>"));
    }
  }
  EXPECT_GT(damaged, 0);
}

TEST_F(NetFileDamageTest, TheMessageSaysWhatWasLost) {
  const std::string place =
      "<object class=\"TclsNodeDiscrete\" name=\"p1\" name=\"p1\" size=\"osNormal\" markers=\"2\">\r\n"
      "  <cost formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\r\n</object>\r\n";
  const std::string file = place + "<object class=\"TclsNoSuchClass\" name=\"x1\" />\r\n" +
                           "<object class=\"TclsTransTimed\" name=\"t1\" size=\"osNor";
  EXPECT_EQ(LoadNet(document, Write("damaged.pn2", file)), NetRead::Damaged);
  EXPECT_EQ(document.ObjectCount(), 1);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0],
            "The file is cut short: it ends inside an element, and whatever followed is lost. "
            "The net holds the 1 object read before the cut, the last of them \"p1\".\n"
            "One object of the file could not be read and was left out:\n"
            "object 2 \"x1\" (TclsNoSuchClass): there is no class named \"TclsNoSuchClass\"");
}

// A declaration, a comment and an outer element are not elements left open.
TEST_F(NetFileDamageTest, AWrappedNetWithADeclarationIsWhole) {
  const std::string file =
      "<?xml version=\"1.0\"?>\r\n<!-- saved by hand -->\r\n<net>\r\n"
      "<object class=\"TclsNodeDiscrete\" name=\"p1\" name=\"p1\" size=\"osNormal\" markers=\"2\" />\r\n"
      "<simulate />\r\n</net>\r\n";
  EXPECT_EQ(LoadNet(document, Write("wrapped.pn2", file)), NetRead::Complete);
  EXPECT_EQ(document.ObjectCount(), 1);
  EXPECT_TRUE(host.errors.empty());
}

// Every net the project ships, and each of them as the program writes it
// again, reads whole and without a word.
TEST_F(NetFileDamageTest, EveryShippedAndWrittenNetReadsWhole) {
  std::vector<fs::path> nets;
  for (const fs::path& folder : {kSamples, kData / "nets"}) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().extension() == ".pn2") nets.push_back(entry.path());
    }
  }
  ASSERT_GE(nets.size(), 10u);
  for (const fs::path& net : nets) {
    SCOPED_TRACE(net.string());
    RecordingHost readHost;
    TKelDesigner read(readHost);
    EXPECT_EQ(LoadNet(read, net), NetRead::Complete);
    const fs::path written = Write("written.pn2", "");
    SaveNet(read, written);
    TKelDesigner again(readHost);
    EXPECT_EQ(LoadNet(again, written), NetRead::Complete);
    EXPECT_EQ(SaveNetToText(again), SaveNetToText(read));
    EXPECT_TRUE(readHost.errors.empty()) << readHost.errors.front();
  }
}

}  // namespace
}  // namespace tessaly::model
