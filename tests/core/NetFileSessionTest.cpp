#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/NetFileSession.h"
#include "model/Places.h"
#include "support/NetFixture.h"

namespace tessaly::model {
namespace {

namespace fs = std::filesystem;

class NetFileSessionTest : public testing::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    fs::create_directories(folder);
    session.askSavePath = [this] { return saveAnswer; };
    session.askOpenPath = [this] { return openAnswer; };
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  const fs::path folder = fs::temp_directory_path() / ("tessaly_file_session_" + std::to_string(::getpid()));
  graphics::ApproximateTextMeasurer measurer;
  NetFileSession session{doc, measurer};
  NetFileSession::SaveAnswer saveAnswer;
  std::string openAnswer;
};

TEST_F(NetFileSessionTest, ANewNetAsksForANameOnceAndIsSavedBackWithout) {
  EXPECT_EQ(session.FileName(), "noname.pn");
  EXPECT_EQ(session.Caption(), "noname.pn - Tessaly  Release v2.4");
  Add<TclsNodeDiscrete>("p1").SetTokens(2);
  EXPECT_FALSE(session.Save());  // the dialog was cancelled: nothing happens
  EXPECT_EQ(session.FileName(), "noname.pn");

  saveAnswer = {(folder / "a.pn2").string(), false};
  ASSERT_TRUE(session.Save());
  EXPECT_EQ(session.Caption(), (folder / "a.pn2").string() + " - Tessaly -  Release v2.4");
  saveAnswer = {};  // a second Save does not ask
  ASSERT_TRUE(session.Save());
  EXPECT_NE(Read(folder / "a.pn2").find("name=\"p1\""), std::string::npos);
}

TEST_F(NetFileSessionTest, SaveAsAMetafileWritesThePictureAndTakesItsName) {
  Add<TclsNodeDiscrete>("p1");
  saveAnswer = {(folder / "net.emf").string(), true};
  ASSERT_TRUE(session.SaveAs());
  EXPECT_EQ(Read(folder / "net.emf").substr(40, 4), " EMF");
  EXPECT_EQ(session.FileName(), (folder / "net.emf").string());
  saveAnswer = {};
  ASSERT_TRUE(session.Save());  // the net now goes to that path
  EXPECT_NE(Read(folder / "net.emf").find("<object"), std::string::npos);
}

TEST_F(NetFileSessionTest, OpenAndNew) {
  Add<TclsNodeDiscrete>("p1");
  saveAnswer = {(folder / "a.pn2").string(), false};
  ASSERT_TRUE(session.SaveAs());
  doc.Clear();

  openAnswer = (folder / "missing.pn2").string();
  EXPECT_FALSE(session.Open());
  EXPECT_FALSE(host.errors.empty());
  EXPECT_EQ(session.FileName(), (folder / "a.pn2").string());  // unchanged

  openAnswer = (folder / "a.pn2").string();
  ASSERT_TRUE(session.Open());
  EXPECT_NE(doc.FindObject("p1"), nullptr);
  EXPECT_EQ(session.LastFolder(), folder.string());

  bool asked = false;
  session.askSaveChanges = [&] {
    asked = true;
    return false;
  };
  session.New();
  EXPECT_TRUE(asked);
  EXPECT_EQ(doc.ObjectCount(), 0);
  EXPECT_EQ(session.FileName(), "noname.pn");
}

}  // namespace
}  // namespace tessaly::model
