// Reading P/T nets in PNML: flattened pages, reference nodes, names made
// valid, nets without graphics, and the errors of files that are not P/T nets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <pugixml.hpp>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/NetFile.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"

namespace tessaly::pnml {
namespace {

namespace fs = std::filesystem;
using model::TKelDesigner;

// The sample PNML files lie in the pnml folder of the test data directory, whose path comes from
// the TESSALY_TEST_DATA_DIR macro.
const fs::path kPnml = fs::path(TESSALY_TEST_DATA_DIR) / "pnml";

// Each test gets a fresh, empty document tied to a host that records the errors reported to it.
class PnmlImportTest : public ::testing::Test {
 protected:
  // Runs once before the suite's first test, so the standard classes are registered before any
  // import fills a document.
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }

  // Finds an object by name and downcasts it. A missing object or one of another class throws
  // instead of giving null, so the test fails with a message rather than crashing on the
  // dereference.
  template <typename T>
  T& Object(const std::string& name) {
    auto* object = dynamic_cast<T*>(document.FindObject(name));
    if (object == nullptr) throw std::runtime_error("no " + name + " of the expected class");
    return *object;
  }

  // Collects the arcs in the order the document holds them. The tests index into this vector by
  // position, so they depend on that order.
  std::vector<model::TclsLink*> Arcs() {
    std::vector<model::TclsLink*> arcs;
    for (int i = 0; i < document.ObjectCount(); ++i) {
      if (auto* arc = dynamic_cast<model::TclsLink*>(&document.Objects(i))) arcs.push_back(arc);
    }
    return arcs;
  }

  // Declared before the document, which is built on it; members are initialised in declaration
  // order.
  RecordingHost host;
  TKelDesigner document{host};
};

TEST_F(PnmlImportTest, PagesAreFlattenedAndReferencesLeadToTheirNodes) {
  ImportPnmlFile(document, kPnml / "pages_and_references.pnml");

  // The marking of ready is 1 and buffer has none, though the two lie on different pages of the
  // file.
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("ready").Tokens(), 1);
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("buffer").Tokens(), 0);
  // A transition without a name is named by its id.
  auto& produce = Object<model::TclsTransTimed>("produce");
  // The file gives produce no rate, and it comes in with the formula "1".
  EXPECT_EQ(produce.Rate().Formula(), "1");
  auto& consume = Object<model::TclsTransTimed>("consume");
  // Positions are the nodes' centres.
  EXPECT_EQ(document.FindObject("ready")->Left(), 85);
  EXPECT_EQ(produce.Left(), 185);

  const std::vector<model::TclsLink*> arcs = Arcs();
  // ASSERT stops the test here, so the indexing of arcs[2] and arcs[3] below never runs past the
  // end.
  ASSERT_EQ(arcs.size(), 4u);
  EXPECT_EQ(arcs[2]->Source(), &produce);
  EXPECT_EQ(arcs[2]->Destination(), document.FindObject("buffer"));
  // The weight comes from the arc's inscription.
  EXPECT_EQ(arcs[2]->Weight().Value_Actual(), 2);
  // The arc on the inner page goes from the place the reference chain names.
  EXPECT_EQ(arcs[3]->Source(), document.FindObject("buffer"));
  EXPECT_EQ(arcs[3]->Destination(), &consume);
  EXPECT_EQ(arcs[3]->Weight().Value_Actual(), 1);
}

// A net read from PNML must go through Tessaly's own format unchanged: saving, loading into a
// fresh document and saving again gives the same text.
TEST_F(PnmlImportTest, ImportedNetSavesAndReadsBackUnchanged) {
  ImportPnmlFile(document, kPnml / "pages_and_references.pnml");
  const std::string saved = model::SaveNetToText(document);
  // The second document shares the host, so an error from either load shows in host.errors.
  TKelDesigner again(host);
  model::LoadNetFromText(again, saved);
  EXPECT_EQ(model::SaveNetToText(again), saved);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(PnmlImportTest, NamesBecomeValidUniqueObjectNames) {
  ImportPnmlFile(document, kPnml / "odd_names.pnml");
  // id "1"; "wait for lock"; "Wait-for-lock" clashes without regard to case; "go!".
  for (const char* name : {"_1", "wait_for_lock", "Wait_for_lock_2", "go_"}) {
    EXPECT_NE(document.FindObject(name), nullptr) << name;
  }
  // The place whose id was "1" keeps its marking of 3 under its new name.
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("_1").Tokens(), 3);
  EXPECT_EQ(Arcs().size(), 3u);
}

TEST_F(PnmlImportTest, ReadsTheFormsOtherToolsWrite) {
  ImportPnmlFile(document, kPnml / "other_tools_forms.pnml");
  // A comment inside a name splits its text; CDATA may hold markup.
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("idle_one").Tokens(), 1);
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("lock__free_").Tokens(), 1);
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("critical_section").Tokens(), 0);
  EXPECT_EQ(document.FindObject("idle_one")->Left(), 25);
  // Every arc of the file is read, whichever of these forms its nodes' names take.
  EXPECT_EQ(Arcs().size(), 6u);
}

TEST_F(PnmlImportTest, NodesWithoutGraphicsDoNotOverlap) {
  ImportPnmlFile(document, kPnml / "odd_names.pnml");
  std::vector<model::TKelObject*> nodes;
  for (int i = 0; i < document.ObjectCount(); ++i) {
    // Everything that is not an arc counts as a node; odd_names.pnml gives four of them besides
    // its three arcs.
    if (dynamic_cast<model::TclsLink*>(&document.Objects(i)) == nullptr) nodes.push_back(&document.Objects(i));
  }
  ASSERT_EQ(nodes.size(), 4u);
  for (std::size_t a = 0; a < nodes.size(); ++a) {
    for (std::size_t b = a + 1; b < nodes.size(); ++b) {
      // Two boxes are apart when one lies wholly left of, right of, above or below the other.
      // Touching edges count as apart: a box at Left 0 of Width 30 and one at Left 30 pass, since
      // 0 + 30 <= 30.
      const bool apart = nodes[a]->Left() + nodes[a]->Width() <= nodes[b]->Left() ||
                         nodes[b]->Left() + nodes[b]->Width() <= nodes[a]->Left() ||
                         nodes[a]->Top() + nodes[a]->Height() <= nodes[b]->Top() ||
                         nodes[b]->Top() + nodes[b]->Height() <= nodes[a]->Top();
      EXPECT_TRUE(apart) << nodes[a]->Name() << " and " << nodes[b]->Name();
    }
  }
}

// Wraps the given page content in a pnml root, a net of the P/T type and a page, so small nets can
// be written inline.
std::string PtNet(const std::string& page) {
  return "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">" + page +
         "</page></net></pnml>";
}

// Nesting as deep as a file may go costs the reader no call stack.
TEST_F(PnmlImportTest, PagesNestedFarDownAreRead) {
  // A reader that recursed once per page would need two hundred thousand nested calls.
  constexpr int kDepth = 200000;
  std::string pages;
  // Every page opened here is closed below, so the text is well-formed however deep it goes.
  for (int i = 0; i < kDepth; ++i) pages += "<page id=\"g" + std::to_string(i) + "\">";
  pages += "<place id=\"deep\"><initialMarking><text>3</text></initialMarking></place>";
  for (int i = 0; i < kDepth; ++i) pages += "</page>";
  // The transition and arc lie on the outer page yet join the deepest place, so ids resolve across
  // every page.
  ImportPnml(document, PtNet(pages + "<transition id=\"t\"/><arc id=\"a\" source=\"deep\" target=\"t\"/>"));
  EXPECT_EQ(Object<model::TclsNodeDiscrete>("deep").Tokens(), 3);
  EXPECT_EQ(Arcs().size(), 1u);
}

// A position is read as the C library reads a number, whatever form it is
// written in: a text with a sign, blanks, an exponent, a hex number, trailing
// letters or a value beyond a double places the node where its plain decimal
// value does.
TEST_F(PnmlImportTest, PositionsAreReadAsTheCLibraryReadsThem) {
  // Imports a one-place net with the given x into the same document and returns where the place
  // lands.
  const auto placedAt = [this](const std::string& x) {
    ImportPnml(document, PtNet("<place id=\"p\"><graphics><position x=\"" + x +
                               "\" y=\"100\"/></graphics></place>"));
    return document.FindObject("p")->Left();
  };
  for (const char* written : {"212.5", "+212.5", " 212.5", "2.125e2", "0xD4.8", "212.5px", "212.49999999999999999",
                              "-0", "1e400", "", "abc"}) {
    // pugixml's as_double reads the attribute as the C library would. to_chars writes it back in
    // shortest plain form, for example 2.125e2 as 212.5, and placing a node at that text gives the
    // expected position.
    pugi::xml_document position;
    position.load_string(("<position x=\"" + std::string(written) + "\"/>").c_str());
    const double value = position.child("position").attribute("x").as_double();
    // Sixty-four characters hold any double's shortest form.
    char plain[64];
    const auto end = std::to_chars(plain, plain + sizeof plain, value).ptr;
    const double expected = placedAt(std::string(plain, end));
    EXPECT_EQ(placedAt(written), expected) << "x=\"" << written << "\"";
  }
}

// One refused input: what names the case, text is fed to the importer, and error is the expected
// start of the message.
struct BadFile {
  const char* what;
  std::string text;
  std::string error;
};

TEST_F(PnmlImportTest, BadFilesAreRefusedAndLeaveTheDocumentAlone) {
  // In the reference loop r and s name each other, so the chain never reaches a node and the arc's
  // source counts as unknown.
  const std::vector<BadFile> cases = {
      {"malformed", "<pnml>\n<net>\n</pnml>", "Malformed XML at line 3"},
      {"not PNML", "<object class=\"TclsText\"/>", "Not a PNML file: the root element is <object>"},
      {"no net", "<pnml/>", "The PNML file holds no <net>"},
      {"coloured net", "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/symmetricnet\"/></pnml>",
       "only place/transition nets can be imported"},
      {"missing id", PtNet("<place/>"), "Missing id in <place>"},
      {"duplicate id", PtNet("<place id=\"p\"/><transition id=\"p\"/>"), "Duplicate id in <transition id=\"p\">"},
      {"negative marking", PtNet("<place id=\"p\"><initialMarking><text>-1</text></initialMarking></place>"),
       "'-1' is not a non-negative integer in <initialMarking> of <place id=\"p\">"},
      {"fractional weight", PtNet("<place id=\"p\"/><transition id=\"t\"/>"
                                  "<arc id=\"a\" source=\"p\" target=\"t\"><inscription><text>1.5</text></inscription></arc>"),
       "'1.5' is not a non-negative integer in <inscription> of <arc id=\"a\">"},
      {"unknown node", PtNet("<place id=\"p\"/><arc id=\"a\" source=\"p\" target=\"x\"/>"),
       "Unknown node 'x' in <arc> from 'p' to 'x'"},
      {"place to place", PtNet("<place id=\"p\"/><place id=\"q\"/><arc id=\"a\" source=\"p\" target=\"q\"/>"),
       "An arc must join a place and a transition: <arc> from 'p' to 'q'"},
      {"reference loop", PtNet("<place id=\"p\"/><referencePlace id=\"r\" ref=\"s\"/><referencePlace id=\"s\" ref=\"r\"/>"
                               "<arc id=\"a\" source=\"r\" target=\"p\"/>"),
       "Unknown node 'r' in <arc> from 'r' to 'p'"},
  };
  // A real net is loaded first, so each refused import can be seen to leave it exactly as saved
  // here.
  ImportPnmlFile(document, kPnml / "odd_names.pnml");
  const std::string before = model::SaveNetToText(document);
  for (const BadFile& bad : cases) {
    try {
      ImportPnml(document, bad.text);
      // ADD_FAILURE records the failure but lets the loop go on to the other cases.
      ADD_FAILURE() << bad.what << " was read";
    } catch (const PnmlError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, bad.error.size()), bad.error) << bad.what;
    }
    // A file refused halfway must leave no partly imported objects behind.
    EXPECT_EQ(model::SaveNetToText(document), before) << bad.what;
  }
}

// A file is parsed where its text lies, which the parse writes into; the
// line an error names is still the line in the file.
TEST_F(PnmlImportTest, AMalformedFileNamesTheLineOfItsText) {
  const std::string text = "<pnml>\n<net\n id=\"n\"\n type=\"ptnet\">\n<place\nid=\"p\"/>\n<place id=\"q\" <\n</net></pnml>";
  // The process id in the name keeps test runs going at once from sharing a file.
  const fs::path path = fs::temp_directory_path() / ("tessaly_malformed_" + std::to_string(::getpid()) + ".pnml");
  // Binary mode writes the text byte for byte, so the file's lines are the string's lines.
  std::ofstream(path, std::ios::binary) << text;
  // If either import does not throw, its string stays empty and the checks below fail.
  std::string fromText, fromFile;
  try {
    ImportPnml(document, text);
  } catch (const PnmlError& error) {
    fromText = error.what();
  }
  try {
    ImportPnmlFile(document, path);
  } catch (const PnmlError& error) {
    fromFile = error.what();
  }
  // The file is removed before the checks, so it goes whatever they find.
  fs::remove(path);
  EXPECT_EQ(fromText.substr(0, 25), "Malformed XML at line 7: ");
  // Reading from the path must report the same line as reading the text.
  EXPECT_EQ(fromFile, fromText);
}

}  // namespace
}  // namespace tessaly::pnml
