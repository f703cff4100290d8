#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "host/Host.h"
#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFileSession.h"
#include "model/Places.h"

namespace tessaly::model {
namespace {

namespace fs = std::filesystem;

class NetFileSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStandardClasses();
    fs::create_directories(folder);
    session.askSavePath = [this] { return saveAnswer; };
    session.askOpenPath = [this] { return openAnswer; };
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The document being edited, which Open replaces.
  TKelDesigner& Doc() { return session.Document(); }
  TclsNodeDiscrete& AddPlace(const std::string& name) {
    auto& place = static_cast<TclsNodeDiscrete&>(Doc().Insert(std::make_unique<TclsNodeDiscrete>(Doc())));
    place.SetName(name);
    return place;
  }
  // Saves a net of one place with that name and empties the document.
  fs::path SavedNet(const std::string& file, const std::string& place) {
    AddPlace(place);
    saveAnswer = {(folder / file).string(), false};
    EXPECT_TRUE(session.SaveAs());
    Doc().Clear();
    return folder / file;
  }

  const fs::path folder = fs::temp_directory_path() / ("tessaly_file_session_" + std::to_string(::getpid()));
  RecordingHost host;
  graphics::ApproximateTextMeasurer measurer;
  NetFileSession session{host, measurer};
  NetFileSession::SaveAnswer saveAnswer;
  std::string openAnswer;
};

TEST_F(NetFileSessionTest, ANewNetAsksForANameOnceAndIsSavedBackWithout) {
  EXPECT_EQ(session.FileName(), "noname.pn");
  EXPECT_EQ(session.Caption(), "noname.pn - Tessaly  Release v2.4");
  AddPlace("p1").SetTokens(2);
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
  AddPlace("p1");
  saveAnswer = {(folder / "net.emf").string(), true};
  ASSERT_TRUE(session.SaveAs());
  EXPECT_EQ(Read(folder / "net.emf").substr(40, 4), " EMF");
  EXPECT_EQ(session.FileName(), (folder / "net.emf").string());
  saveAnswer = {};
  ASSERT_TRUE(session.Save());  // the net now goes to that path
  EXPECT_NE(Read(folder / "net.emf").find("<object"), std::string::npos);
}

TEST_F(NetFileSessionTest, OpenAndNew) {
  SavedNet("a.pn2", "p1");

  openAnswer = (folder / "missing.pn2").string();
  EXPECT_FALSE(session.Open());
  EXPECT_FALSE(host.errors.empty());
  EXPECT_EQ(session.FileName(), (folder / "a.pn2").string());  // unchanged

  openAnswer = (folder / "a.pn2").string();
  ASSERT_TRUE(session.Open());
  EXPECT_NE(Doc().FindObject("p1"), nullptr);
  EXPECT_EQ(session.LastFolder(), folder.string());

  bool asked = false;
  session.askSaveChanges = [&] {
    asked = true;
    return false;
  };
  session.New();
  EXPECT_TRUE(asked);
  EXPECT_EQ(Doc().ObjectCount(), 0);
  EXPECT_EQ(session.FileName(), "noname.pn");
}

// Open reads into a document of its own and swaps it in only once the read
// succeeded; whoever shows the document hears of the swap while the old one
// still exists.
TEST_F(NetFileSessionTest, OpenSwapsInAFreshDocumentAndLeavesTheOpenNetOnFailure) {
  const fs::path first = SavedNet("first.pn2", "p1");
  std::ofstream(folder / "broken.pn2") << "<object class=\"TclsTransTimed\" name=\"t1\" left=\"ten\" size=\"osNormal\" />";
  AddPlace("edited");
  TKelDesigner* const before = &Doc();
  CanvasView canvas{Doc()};  // as the editor shows it, zoomed
  canvas.SetScale(2);
  std::vector<TKelDesigner*> replaced;
  session.onDocumentReplaced = [&] {
    EXPECT_NE(before->FindObject("edited"), nullptr) << "the old document is gone too early";
    replaced.push_back(&Doc());
    canvas.Show(&Doc());
  };

  for (const fs::path& failing : {folder / "missing.pn2", folder / "broken.pn2"}) {
    SCOPED_TRACE(failing.string());
    host.errors.clear();
    EXPECT_FALSE(session.OpenPath(failing.string()));
    ASSERT_EQ(host.errors.size(), 1u);
    if (failing.filename() == "broken.pn2") {
      EXPECT_EQ(host.errors[0], "'ten' is not a valid floating point value");
    }
    EXPECT_EQ(&Doc(), before);
    EXPECT_NE(Doc().FindObject("edited"), nullptr);
    EXPECT_TRUE(replaced.empty());
  }

  ASSERT_TRUE(session.OpenPath(first.string()));
  ASSERT_EQ(replaced.size(), 1u);
  EXPECT_EQ(replaced.front(), &Doc());
  EXPECT_NE(&Doc(), before);
  EXPECT_NE(Doc().FindObject("p1"), nullptr);
  EXPECT_EQ(Doc().FindObject("edited"), nullptr);
  EXPECT_EQ(&Doc().Measurer(), &measurer);  // the new document measures as the old one did
  EXPECT_EQ(&Doc().View(), &canvas);
  EXPECT_EQ(canvas.Scale(), 2);

  // New empties the document in place: nothing to re-bind.
  session.New();
  EXPECT_EQ(replaced.size(), 1u);
  EXPECT_EQ(Doc().ObjectCount(), 0);
}

// An edited net is modified until it is saved; a net just opened, or a new
// one, is not.
TEST_F(NetFileSessionTest, SaveOpenAndNewLeaveTheNetUnmodified) {
  const fs::path net = SavedNet("clean.pn2", "p1");
  saveAnswer = {net.string(), false};
  openAnswer = net.string();
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"Save", [this] { session.Save(); }},
      {"Save As", [this] { session.SaveAs(); }},
      {"Open", [this] { session.Open(); }},
      {"New", [this] { session.New(); }},
  };
  for (const auto& [command, run] : commands) {
    Doc().SetModified(true);
    EXPECT_TRUE(session.Modified()) << command;
    run();
    EXPECT_FALSE(session.Modified()) << command;
  }
}

// Before Open (and loading a sample, and closing) a changed net is asked
// about: Yes saves it, No drops the changes, Cancel stops the command; an
// unchanged net goes on at once.
TEST_F(NetFileSessionTest, ChangesAreSettledBeforeAnotherNetIsOpened) {
  const fs::path other = SavedNet("other.pn2", "q1");
  struct Case {
    const char* name;
    bool modified;
    Host::Answer answer;
    bool named;  // whether the save dialog gives a name
    bool opens, saves;
  };
  const Case cases[] = {
      {"unchanged", false, Host::Answer::Cancel, true, true, false},
      {"Yes", true, Host::Answer::Yes, true, true, true},
      {"Yes, save dialog cancelled", true, Host::Answer::Yes, false, false, false},
      {"No", true, Host::Answer::No, true, true, false},
      {"Cancel", true, Host::Answer::Cancel, true, false, false},
  };
  for (const Case& c : cases) {
    session.New();
    host.questions.clear();
    AddPlace("p1");
    Doc().SetModified(c.modified);
    host.threeWayAnswer = c.answer;
    const fs::path mine = folder / (std::string(c.name) + ".pn2");
    saveAnswer = {c.named ? mine.string() : std::string(), false};
    openAnswer = other.string();
    EXPECT_EQ(session.Open(), c.opens) << c.name;
    // A net kept by the answer is asked about again by the next command.
    if (!c.opens) {
      EXPECT_FALSE(session.LoadSample(other.string())) << c.name;
    }
    EXPECT_EQ(host.questions, std::vector<std::string>(c.modified ? (c.opens ? 1 : 2) : 0, "Save the changes ?"))
        << c.name;
    EXPECT_EQ(fs::exists(mine), c.saves) << c.name;
    EXPECT_NE(Doc().FindObject(c.opens ? "q1" : "p1"), nullptr) << c.name;
  }
}

TEST_F(NetFileSessionTest, LoadingASampleWithoutChangesOpensItAtOnce) {
  const fs::path sample = SavedNet("sample.pn2", "s1");
  session.New();
  EXPECT_TRUE(session.LoadSample(sample.string()));
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(session.FileName(), sample.string());
  EXPECT_NE(Doc().FindObject("s1"), nullptr);
  EXPECT_FALSE(session.Modified());
}

}  // namespace
}  // namespace tessaly::model
