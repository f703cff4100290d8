// The net file: the documented form, reading in two passes, what a read that
// fails leaves behind, incomplete elements, and texts the documented form
// cannot carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/Annotations.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "xml/NetEscape.h"
#include "model/NetFile.h"
#include "xml/XmlTree.h"
#include "support/RecordingHost.h"
#include "support/FileBytes.h"

namespace tessaly::xml {
namespace {

using ::tessaly::test_files::FileBytes;

namespace fs = std::filesystem;
using model::CanvasView;
using model::TKelDesigner;

// Fixture nets are read from the nets folder under the directory the build passes in as
// TESSALY_TEST_DATA_DIR; every_class.pn2 and two_places.pn2 come from there.
const fs::path kNets = fs::path(TESSALY_TEST_DATA_DIR) / "nets";


// Joins lines with the file's CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
  // Every line, the last one included, gets its CR LF, so Lines({"a", "b"}) is "a\r\nb\r\n". Saved
  // text is compared with this byte for byte, so the writer must end its last element the same
  // way.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Builds one place element laid out exactly as saving writes it, with the name attribute written
// twice; the small-net test reads and writes it unchanged. extra replaces the default markers and
// cost sets the cost formula, so Place("p2", "capacity=\"3\"") is a place with no markers.
std::string Place(const std::string& name, const std::string& extra = "markers=\"1\"",
                  const std::string& cost = "RefV") {
  return "<object class=\"TclsNodeDiscrete\" name=\"" + name + "\" left=\"100\" top=\"100\" width=\"30\" " +
         "height=\"30\" group=\"\" name=\"" + name + "\" size=\"osNormal\" " + extra + ">\r\n" +
         "  <cost formula=\"" + cost + "\" Value_Reference=\"1\" Value_Actual=\"1\" />\r\n</object>";
}

// Each test gets a fresh host, document and view. The parameterised failure suite derives from
// this fixture and starts from the same state.
class NetFileTest : public ::testing::Test {
 protected:
  // Reading creates objects by class name, so the standard classes are registered in the
  // process-wide registry once, before any test of the suite runs.
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }

  RecordingHost host;
  // Messages about skipped elements go to the host, where host.errors collects them for the tests
  // to compare.
  TKelDesigner document{host};
  // The view is bound to the document so a test can count repaints and see the capture object
  // after a read.
  CanvasView view{document};
};

template <typename T>
T& Object(const TKelDesigner& document, const std::string& name) {
  // dynamic_cast gives null both for a missing name and for an object of another class. Throwing
  // turns either case into a test failure that names the object, instead of a null dereference.
  auto* object = dynamic_cast<T*>(document.FindObject(name));
  if (object == nullptr) throw std::runtime_error("no " + name + " of the expected class");
  return *object;
}

// Reading the fixture, saving it, and reading that save into a fresh document must all give the
// same bytes, which shows the saved form can be read again. The class loop then requires every
// registered class to appear in the fixture, so a class added to the registry also needs an object
// in every_class.pn2.
TEST_F(NetFileTest, EveryClassFixtureSavesBackByteForByte) {
  const std::string fixture = FileBytes(kNets / "every_class.pn2");
  LoadNetFromText(document, fixture);
  EXPECT_EQ(SaveNetToText(document), fixture);

  TKelDesigner again(host);
  LoadNetFromText(again, SaveNetToText(document));
  EXPECT_EQ(SaveNetToText(again), fixture);
  EXPECT_TRUE(host.errors.empty());

  std::set<std::string> classes;
  for (int i = 0; i < document.ObjectCount(); ++i)
    classes.insert(std::string(document.Objects(i).ClassName()));
  for (const model::ClassInfo& info : model::ClassRegistry::Instance().Entries()) {
    EXPECT_TRUE(classes.count(info.name)) << info.name << " is missing from the fixture";
  }
}

// Objects keep the file's order, so index 0 is p1 with its group G1.
TEST_F(NetFileTest, ReadingRestoresObjectsReferencesAndTheGraphList) {
  LoadNet(document, kNets / "every_class.pn2");
  ASSERT_EQ(document.ObjectCount(), 25);
  EXPECT_EQ(document.Objects(0).Name(), "p1");
  EXPECT_EQ(document.Objects(0).Group(), "G1");

  auto& p1 = Object<model::TclsNodeDiscrete>(document, "p1");
  EXPECT_EQ(p1.Tokens(), 2);
  EXPECT_EQ(p1.Capacity(), 5);
  EXPECT_EQ(p1.Cost().Value_Reference(), 1.5);
  EXPECT_EQ(p1.Cost().Value_Actual(), 3);

  // Formulas read in the second pass refer to objects of the whole file.
  auto& t2 = Object<model::TclsTransTimed>(document, "t2");
  EXPECT_EQ(t2.Guard().Formula(), "(p2_TOKENS<3)&(p1_TOKENS>0)");
  EXPECT_EQ(t2.Rate().Formula(), "t1_WEIGHT_SPEED+1");
  EXPECT_EQ(t2.Rate().Value_Actual(), 3);
  // The rate is evaluated against the live net: raising p1's tokens from 2 to 4 moves it from 3 to
  // 5. The formula is therefore bound to the objects, not to a value fixed when the file was read.
  p1.SetTokens(4);
  EXPECT_EQ(t2.Rate().Value_Actual(), 5);

  // Arc ends are resolved to the objects the file names, and a TclsDesignerLink connector ends on
  // ellipse1 the same way.
  auto& l1 = Object<model::TclsLinkNormal>(document, "L1");
  EXPECT_EQ(l1.Source(), &p1);
  EXPECT_EQ(l1.Destination(), document.FindObject("t1"));
  EXPECT_EQ(l1.Points().size(), 5u);  // one bend
  auto& connector = Object<model::TclsDesignerLink>(document, "L12");
  EXPECT_EQ(connector.Source(), document.FindObject("ellipse1"));
  EXPECT_EQ(Object<model::TclsText>(document, "Textp1").Text(), "p1");

  // Graph entries come back in the order the file lists them.
  EXPECT_EQ(document.GraphList(),
            (std::vector<std::string>{"p1_TOKENS", "b1_LEVEL", "(p1_TOKENS<2)*t2_DELAY"}));
}

// A read must end with the update lock released, no object captured by the view and every object's
// flags cleared. It must also send at least one repaint and one selection-changed notice.
TEST_F(NetFileTest, AfterReadingTheDocumentIsUnlockedCompleteAndRepainted) {
  int repaints = 0, selections = 0;
  view.onRepaint = [&] { ++repaints; };
  document.onSelectionChanged = [&] { ++selections; };
  LoadNet(document, kNets / "every_class.pn2");
  EXPECT_FALSE(document.UpdateLock());
  EXPECT_EQ(view.CaptureObject(), nullptr);
  for (int i = 0; i < document.ObjectCount(); ++i) {
    EXPECT_EQ(document.Objects(i).Flags(), 0) << document.Objects(i).Name();
  }
  EXPECT_GT(repaints, 0);
  EXPECT_GT(selections, 0);
}

// In the documented form "$" stands for ">" and "#" for "<", so the guard "p1_TOKENS$0" means
// p1_TOKENS>0. The net is written back byte for byte, and an empty simulate element leaves the
// graph list empty.
TEST_F(NetFileTest, TheDocumentedFormOfASmallNet) {
  const std::string file = Lines({
      Place("p1", "capacity=\"9999\" markers=\"2\""),
      "<object class=\"TclsTransInstant\" name=\"t1\" left=\"200\" top=\"100\" width=\"10\" height=\"30\" "
      "group=\"\" size=\"osNormal\" angle=\"0\">",
      "  <guard formula=\"p1_TOKENS$0\" Value_Reference=\"1\" Value_Actual=\"1\" />",
      "  <priority formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />",
      "  <speed formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />",
      "</object>",
      "<simulate />",
  });
  LoadNetFromText(document, file);
  EXPECT_EQ(SaveNetToText(document), file);
  EXPECT_TRUE(document.GraphList().empty());
}

// Neither the net element nor the nesting under simulate matters: the place and the graph are
// found by walking the whole tree, and "#5" is read back as "<5".
TEST_F(NetFileTest, ObjectsAndGraphsAreFoundAnywhereInTheTree) {
  const std::string file = Lines({
      "<?xml version=\"1.0\"?>",
      "<net>",
      Place("p1", "markers=\"3\""),
      "  <simulate><graph>p1_TOKENS#5</graph></simulate>",
      "</net>",
  });
  LoadNetFromText(document, file);
  ASSERT_EQ(document.ObjectCount(), 1);
  EXPECT_EQ(Object<model::TclsNodeDiscrete>(document, "p1").Tokens(), 3);
  EXPECT_EQ(document.GraphList(), std::vector<std::string>{"p1_TOKENS<5"});
}

// A decimal comma is read as a point, so left "12,5" becomes 12.5 and is not snapped. The arc's
// third point, at (204,196), comes back as (200,200).
TEST_F(NetFileTest, DecimalCommasAndGridSnappingOnReading) {
  const std::string file = Lines({
      "<object class=\"TclsNodeDiscrete\" name=\"p1\" left=\"12,5\" top=\"100\" name=\"p1\" "
      "size=\"osNormal\" "
      "markers=\"0\" />",
      Place("p2"),
      "<object class=\"TclsTransInstant\" name=\"t1\" left=\"300\" top=\"100\" size=\"osNormal\" />",
      "<object class=\"TclsLinkNormal\" name=\"L1\" name=\"L1\" src=\"p2\" dst=\"t1\">",
      "  <weight formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />",
      "  <point x=\"115\" y=\"115\" big=\"1\" /><point x=\"160\" y=\"160\" big=\"0\" />",
      "  <point x=\"204\" y=\"196\" big=\"1\" />",
      "  <point x=\"250\" y=\"150\" big=\"0\" /><point x=\"305\" y=\"115\" big=\"1\" />",
      "</object>",
  });
  LoadNetFromText(document, file);
  EXPECT_EQ(document.FindObject("p1")->Left(), 12.5);
  const auto& corner = *Object<model::TclsLinkNormal>(document, "L1").Points()[2];
  EXPECT_EQ(corner.X, 200);
  EXPECT_EQ(corner.Y, 200);
}

// A missing end is kept by name: Destination() is null, but "gone" survives a save and a second
// read and is written back after src.
TEST_F(NetFileTest, AnArcEndThatNamesNoObjectIsKeptAndWrittenBack) {
  const std::string file = Lines({
      Place("p1"),
      "<object class=\"TclsLinkNormal\" name=\"L1\" left=\"0\" top=\"0\" width=\"0\" height=\"0\" group=\"\" "
      "name=\"L1\" src=\"p1\" dst=\"gone\">",
      "  <weight formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />",
      "</object>",
  });
  LoadNetFromText(document, file);
  auto& arc = Object<model::TclsLinkNormal>(document, "L1");
  EXPECT_EQ(arc.Destination(), nullptr);
  TKelDesigner again(host);
  LoadNetFromText(again, SaveNetToText(document));
  EXPECT_EQ(Object<model::TclsLinkNormal>(again, "L1").DestinationName(), "gone");
  EXPECT_NE(SaveNetToText(again).find("src=\"p1\" dst=\"gone\""), std::string::npos);
}

// ---------------------------------------------------------------------------
// Reads that fail

struct FailingRead {
  // Label used both for the generated test name and when the parameter is printed.
  const char* what;
  std::string file;
  std::string message;
};

// Without this overload gtest would print the struct as raw bytes; with it, a failing case is
// shown by its label.
void PrintTo(const FailingRead& read, std::ostream* stream) { *stream << read.what; }

class NetFileFailureTest : public NetFileTest, public ::testing::WithParamInterface<FailingRead> {};

// Whatever stops a read, the net being edited stays as it was, unlocked; and
// a document that held nothing holds nothing.
TEST_P(NetFileFailureTest, StopsWithItsMessageAndLeavesTheDocumentUntouched) {
  // Starting from a loaded net makes "untouched" checkable: the saved text and the graph list
  // taken here must be unchanged after the failed read.
  LoadNet(document, kNets / "every_class.pn2");
  const std::string before = SaveNetToText(document);
  const std::vector<std::string> graphs = document.GraphList();
  // The exception, not a host message, carries the failure, so its text is compared directly.
  try {
    LoadNetFromText(document, GetParam().file);
    ADD_FAILURE() << "the read succeeded";
  } catch (const std::exception& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
  EXPECT_EQ(SaveNetToText(document), before);
  EXPECT_EQ(document.GraphList(), graphs);
  EXPECT_FALSE(document.UpdateLock());
  // The streamed front() is evaluated only when the expectation fails, that is, only when there is
  // at least one message, so it never reads an empty vector.
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();

  // A failed read into an empty document must also leave it with no objects and unlocked.
  TKelDesigner empty(host);
  EXPECT_THROW(LoadNetFromText(empty, GetParam().file), std::exception);
  EXPECT_EQ(empty.ObjectCount(), 0);
  EXPECT_FALSE(empty.UpdateLock());
}

// Unlike incomplete elements, each of these stops the whole read: an unknown size value, numbers
// that do not parse, a bad or duplicate name, a formula naming no object, and a file of only
// whitespace. DuplicateName shows that names clash regardless of case, since "P1" collides with
// "p1".
INSTANTIATE_TEST_SUITE_P(
    Messages, NetFileFailureTest,
    ::testing::Values(
        FailingRead{
            "UnknownSize",
            Lines({Place("p1"), "<object class=\"TclsNodeContinuous\" name=\"b1\" size=\"osHuge\" />"}),
            "Invalid property element: osHuge"},
        FailingRead{"MarkersNotInteger", Lines({Place("p1", "markers=\"2.5\"")}),
                    "'2.5' is not a valid integer value"},
        FailingRead{"LeftNotReal",
                    "<object class=\"TclsTransTimed\" name=\"t1\" left=\"ten\" size=\"osNormal\" />",
                    "'ten' is not a valid floating point value"},
        FailingRead{"InvalidName", Lines({Place("1p")}), "''1p'' is not a valid component name"},
        FailingRead{"DuplicateName", Lines({Place("p1"), Place("P1")}),
                    "A component named P1 already exists"},
        FailingRead{"UnknownReference", Lines({Place("p1", "markers=\"1\"", "p9_TOKENS")}),
                    "Unknown Variable"},
        FailingRead{"NothingAtAll", "  \r\n", "The file contains no XML elements."}),
    [](const auto& info) { return std::string(info.param.what); });

// A path that cannot be opened throws XmlFileError, and the 25 objects read before remain.
TEST_F(NetFileTest, AFileThatCannotBeReadLeavesTheDocumentUntouched) {
  LoadNet(document, kNets / "every_class.pn2");
  EXPECT_THROW(LoadNet(document, kNets / "no such file.pn2"), XmlFileError);
  EXPECT_EQ(document.ObjectCount(), 25);
}

// ---------------------------------------------------------------------------
// Incomplete elements

TEST_F(NetFileTest, IncompleteElementsAreSkippedAndListedInOneMessage) {
  // Objects are numbered from 1 in file order, so p1 is object 1 and p3 is object 7. Each of the
  // five bad elements is left out for its own reason, while the two good places keep their own
  // cost formulas.
  const std::string file = Lines({
      Place("p1", "markers=\"1\"", "RefV*10"),
      "<object class=\"TclsUnheardOf\" name=\"x1\" />",
      "<object name=\"x2\" />",
      Place("p2", "capacity=\"3\""),  // no markers
      "<object class=\"TclsText\" name=\"Text1\" text=\"no font\" />",
      "<object class=\"TclsTransInstant\" name=\"t1\" size=\"osNormal\">",
      "  <guard formula=\"1\" Value_Reference=\"1\" />",  // no Value_Actual: found in the second pass
      "</object>",
      Place("p3", "markers=\"4\"", "RefV*30"),
  });
  LoadNetFromText(document, file);
  ASSERT_EQ(document.ObjectCount(), 2);
  // Each object keeps the formulas of its own element.
  EXPECT_EQ(Object<model::TclsNodeDiscrete>(document, "p1").Cost().Formula(), "RefV*10");
  EXPECT_EQ(Object<model::TclsNodeDiscrete>(document, "p3").Cost().Formula(), "RefV*30");
  EXPECT_EQ(Object<model::TclsNodeDiscrete>(document, "p3").Tokens(), 4);
  // All skipped elements are reported together in one host message, and the read itself does not
  // throw.
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0],
            "5 objects of the file could not be read and were left out:\n"
            "object 2 \"x1\" (TclsUnheardOf): there is no class named \"TclsUnheardOf\"\n"
            "object 3 \"x2\": it has no class\n"
            "object 4 \"p2\" (TclsNodeDiscrete): attribute \"markers\" is missing\n"
            "object 5 \"Text1\" (TclsText): element \"font\" is missing\n"
            "object 6 \"t1\" (TclsTransInstant): attribute \"Value_Actual\" is missing");
}

// The elements are gathered by the first build as it reads them; a build
// that starts over, and the real read after the trial read over an open
// net, go through what it gathered. Either way the net, the graph list and
// the message are those of a read into an empty document.
TEST_F(NetFileTest, AReadOverAnOpenNetGivesWhatAReadIntoAnEmptyDocumentGives) {
  // This place is nested inside p1's element and is still read as an object. p1's cost names t2,
  // which comes later in the file, and the graph element inside p1 joins the graph list ahead of
  // the simulate entry.
  const std::string inner = Place("p2", "capacity=\"9999\" markers=\"2\"");
  const std::string file = Lines({
      "<net>",
      "<object class=\"TclsNodeDiscrete\" name=\"p1\" left=\"100\" top=\"100\" width=\"30\" height=\"30\" "
      "group=\"\" name=\"p1\" size=\"osNormal\" markers=\"1\">",
      "  <cost formula=\"p2_TOKENS*t2_DELAY\" Value_Reference=\"1\" Value_Actual=\"2\" />",
      "  <graph escaped=\"text()\">a%23b</graph>",
      inner,
      "</object>",
      "<object class=\"TclsUnheardOf\" name=\"x1\" />",
      "<object class=\"TclsTransInstant\" name=\"t1\" size=\"osNormal\">",
      "  <guard formula=\"1\" Value_Reference=\"1\" />",  // found incomplete in the second pass
      "</object>",
      "<object class=\"TclsTransTimed\" name=\"t2\" size=\"osNormal\" angle=\"0\" />",
      "<simulate><graph>p1_TOKENS$1</graph></simulate>",
      "</net>",
  });
  LoadNetFromText(document, file);
  const std::vector<std::string> messages = host.errors;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "2 objects of the file could not be read and were left out:\n"
            "object 3 \"x1\" (TclsUnheardOf): there is no class named \"TclsUnheardOf\"\n"
            "object 4 \"t1\" (TclsTransInstant): attribute \"Value_Actual\" is missing");
  // The numbering counts the nested place, so p1 is 1, p2 is 2 and x1 is 3. The kept objects are
  // p1, p2 and t2, with p2 at index 1.
  ASSERT_EQ(document.ObjectCount(), 3);
  EXPECT_EQ(document.Objects(1).Name(), "p2");
  EXPECT_EQ(document.GraphList(), (std::vector<std::string>{"a#b", "p1_TOKENS>1"}));

  RecordingHost otherHost;
  TKelDesigner open(otherHost);
  // This document, with its own host, already holds a net. Reading the same file over it must give
  // the same message, saved text and graph list, so nothing of two_places.pn2 may remain.
  LoadNet(open, kNets / "two_places.pn2");
  ASSERT_GT(open.ObjectCount(), 0);
  LoadNetFromText(open, file);
  EXPECT_EQ(otherHost.errors, messages);
  EXPECT_EQ(SaveNetToText(open), SaveNetToText(document));
  EXPECT_EQ(open.GraphList(), document.GraphList());
}

// A skipped element's name is free: the net reads as if the element were not
// in the file, so a formula that names the skipped object fails the read.
TEST_F(NetFileTest, SkippedObjectsAreNotThereForFormulas) {
  const std::string file = Lines({
      Place("p1", "markers=\"1\"", "p2_TOKENS"), Place("p2", "capacity=\"3\""),  // no markers
  });
  // p2 lacks markers and is skipped, so p1's cost names an unknown object and the whole read
  // throws, leaving the document empty.
  EXPECT_THROW(LoadNetFromText(document, file), std::exception);
  EXPECT_EQ(document.ObjectCount(), 0);

  // The skipped p2 does not claim its name: P2, which would clash with it regardless of case, is
  // read, giving one object.
  const std::string renamed = Lines({Place("p2", "capacity=\"3\""), Place("P2", "markers=\"1\"")});
  LoadNetFromText(document, renamed);
  EXPECT_EQ(document.ObjectCount(), 1);
}

TEST_F(NetFileTest, AFileOfIncompleteElementsGivesAnEmptyNetAndOneMessage) {
  // Thirty places with only a class and a name, each missing attributes a place needs, so every
  // one is skipped.
  std::string file;
  for (int i = 0; i < 30; ++i)
    file += "<object class=\"TclsNodeDiscrete\" name=\"p" + std::to_string(i) + "\" />\r\n";
  // A file whose elements are all skipped is not a failed read: it gives an empty net and one
  // message.
  LoadNetFromText(document, file);
  EXPECT_EQ(document.ObjectCount(), 0);
  ASSERT_EQ(host.errors.size(), 1u);
  // rfind at position 0 checks that the message starts with the count. The list is then cut, and
  // the remaining entries are summed up as "... and 10 more".
  EXPECT_EQ(host.errors[0].rfind("30 objects of the file could not be read and were left out:\n", 0), 0u);
  EXPECT_NE(host.errors[0].find("\n... and 10 more"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Texts the documented form cannot carry

TEST_F(NetFileTest, FormulaTextsReadBackUnchangedPlainOnesInTheDocumentedForm) {
  // Each row sets a formula, checks the text written for it and reads that back. The first "<" is
  // written as "#" and the first ">" as "$". A text the plain form cannot carry, such as a literal
  // "$" or two ">", is percent-escaped instead, with "$" as %24 and ">" as %3E.
  const struct {
    const char* text;
    const char* written;
  } rows[] = {
      {"(p1_TOKENS<3)&(p1_TOKENS>0)", "formula=\"(p1_TOKENS#3)&(p1_TOKENS$0)\""},
      {"(1<2)&(2<3)", "formula=\"(1#2)&(2<3)\""},  // a second "<" is read back as it is
      {"$FF+1", "formula=\"%24FF+1\""},
      {"(2>1)&(3>2)", "formula=\"(2%3E1)&(3%3E2)\""},
      {"(1>0)&($10>1)", "formula=\"(1%3E0)&(%2410%3E1)\""},
      {"P1_tokens * 50", "formula=\"P1_tokens * 50\""},
  };
  // A fresh net for each row keeps one row's formula from affecting the next.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    TKelDesigner net(host);
    LoadNetFromText(net, Lines({Place("p1")}));
    Object<model::TclsNodeDiscrete>(net, "p1").Cost().SetFormula(row.text);
    ASSERT_EQ(Object<model::TclsNodeDiscrete>(net, "p1").Cost().Formula(), row.text);
    const std::string saved = SaveNetToText(net);
    EXPECT_NE(saved.find(row.written), std::string::npos) << saved;
    TKelDesigner again(host);
    LoadNetFromText(again, saved);
    EXPECT_EQ(Object<model::TclsNodeDiscrete>(again, "p1").Cost().Formula(), row.text);
    // Saving the read-back net again must give the same bytes, so an escaped form stays stable
    // over repeated saves.
    EXPECT_EQ(SaveNetToText(again), saved);
  }
  EXPECT_TRUE(host.errors.empty());
}

// Plain entries are written as indented element text between CR LF lines; entries that need
// escaping get escaped="text()" and percent codes. Indentation is dropped on reading, so leading
// and trailing spaces become %20. In a marked entry a literal "%" is escaped too (%253C), while an
// unmarked "50%" stays as it is. An empty entry is written as <graph />.
TEST_F(NetFileTest, GraphEntriesReadBackUnchangedPlainOnesInTheDocumentedForm) {
  const struct {
    const char* entry;
    const char* written;
  } rows[] = {
      {"p1_TOKENS", "  <graph>\r\n    p1_TOKENS\r\n  </graph>"},
      {"(p1_TOKENS<2)*(b1_LEVEL>3)", "  <graph>\r\n    (p1_TOKENS#2)*(b1_LEVEL$3)\r\n  </graph>"},
      {"50%", "  <graph>\r\n    50%\r\n  </graph>"},
      {"(a<1)&(b<2)", "  <graph escaped=\"text()\">\r\n    (a%3C1)&(b%3C2)\r\n  </graph>"},
      {"a#b", "  <graph escaped=\"text()\">\r\n    a%23b\r\n  </graph>"},
      {"$FF", "  <graph escaped=\"text()\">\r\n    %24FF\r\n  </graph>"},
      {" p1_TOKENS ", "  <graph escaped=\"text()\">\r\n    %20p1_TOKENS%20\r\n  </graph>"},
      {"100%3C<<", "  <graph escaped=\"text()\">\r\n    100%253C%3C%3C\r\n  </graph>"},
      {"", "  <graph />"},
  };
  // GraphList() gives write access, so entries are added straight to the document before saving.
  for (const auto& row : rows) document.GraphList().push_back(row.entry);
  const std::string saved = SaveNetToText(document);
  for (const auto& row : rows)
    EXPECT_NE(saved.find(row.written), std::string::npos) << row.entry << "\n" << saved;
  TKelDesigner again(host);
  LoadNetFromText(again, saved);
  EXPECT_EQ(again.GraphList(), document.GraphList());
}

TEST_F(NetFileTest, FilesOfTheDocumentedFormReadAsBefore) {
  // Only the first "#" and "$" turn back; a "%" sequence is text unless marked.
  const std::string file = Lines({
      "<simulate>",
      "  <graph>",
      "    a#b#c",
      "  </graph>",
      "  <graph>",
      "    100%3C",
      "  </graph>",
      "</simulate>",
  });
  LoadNetFromText(document, file);
  EXPECT_EQ(document.GraphList(), (std::vector<std::string>{"a<b#c", "100%3C"}));
}

// The group "a<b" and the text "Cost in %" are plain in the file. Once they are changed to texts
// with "<", ">", "$", "#" and quotes, the save percent-escapes both attributes and names them in
// escaped="group text". Two further read-and-save rounds must then give identical bytes.
TEST_F(NetFileTest, TextsWithMarkupCharactersSurviveRepeatedSaves) {
  const std::string file = Lines({
      "<object class=\"TclsText\" name=\"Text1\" left=\"10\" top=\"10\" width=\"50\" height=\"16\" "
      "group=\"a<b\" "
      "text=\"Cost in %\">",
      "  <font name=\"Arial\" size=\"10\" color=\"0\" style=\"0\" />",
      "</object>",
  });
  LoadNetFromText(document, file);
  auto& text = Object<model::TclsText>(document, "Text1");
  text.SetText("Cost in $ > #1 \"net\"");
  text.SetGroup("<a> & $b$");
  std::string saved = SaveNetToText(document);
  EXPECT_NE(saved.find("group=\"%3Ca%3E & %24b%24\" text=\"Cost in %24 %3E %231 %22net%22\""),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("escaped=\"group text\""), std::string::npos) << saved;
  for (int round = 0; round < 2; ++round) {
    TKelDesigner again(host);
    LoadNetFromText(again, saved);
    EXPECT_EQ(Object<model::TclsText>(again, "Text1").Text(), "Cost in $ > #1 \"net\"");
    EXPECT_EQ(again.FindObject("Text1")->Group(), "<a> & $b$");
    EXPECT_EQ(SaveNetToText(again), saved);
    saved = SaveNetToText(again);
  }
  // Values the file holds as they are stay in the documented form.
  TKelDesigner plain(host);
  LoadNetFromText(plain, file);
  EXPECT_NE(SaveNetToText(plain).find("group=\"a<b\" text=\"Cost in %\">"), std::string::npos);
}

// Each row says whether a text survives as a formula attribute, as a graph entry and as a plain
// attribute. A tab survives none of them. A leading space survives a formula and an attribute but
// not a graph entry, whose surrounding whitespace is dropped. Quotes survive only a graph entry.
TEST(NetEscape, TellsWhichTextsTheDocumentedFormCarries) {
  const struct {
    const char* text;
    bool formula, graph, attribute;
  } rows[] = {
      {"p1_TOKENS*2", true, true, true},  {"a<b", true, true, true},          {"a>b", true, true, false},
      {"(a<b)&(c>d)", true, true, false}, {"a<b<c", true, false, true},       {"a>b>c", false, false, false},
      {"a<b#c", true, false, false},  // the first "#" is the encoded "<"
      {"a#b<c", false, false, false},     {"$FF", false, false, false},       {"a>$1", true, false, false},
      {"say \"x\"", false, true, false},  {"tab\there", false, false, false}, {" x", true, false, true},
      {"50%", true, true, true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(FormulaTextReadsBack(row.text), row.formula) << row.text;
    EXPECT_EQ(GraphEntryReadsBack(row.text), row.graph) << row.text;
    EXPECT_EQ(AttributeReadsBack(row.text), row.attribute) << row.text;
  }
}

TEST(NetEscape, EscapingIsUndoneExactly) {
  std::string everyByte;
  // All 256 byte values in one string, so no byte, NUL and control characters included, is left
  // out of the round trip.
  for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
  for (const std::string& text :
       {std::string("%%41%"), std::string(" a b "), std::string("<>#$\"%"), everyByte}) {
    const std::string escaped = EscapeText(text);
    EXPECT_EQ(UnescapeText(escaped), text);
    // The escaped output must itself be carried both by a plain attribute and by graph entry text.
    EXPECT_TRUE(AttributeReadsBack(escaped) && GraphEntryReadsBack(escaped)) << escaped;
  }
  // Percent signs that start no escape code are kept: "% s" and the trailing "%4" come back
  // unchanged.
  EXPECT_EQ(UnescapeText("100% sure %4"), "100% sure %4");
}

// ---------------------------------------------------------------------------
// Saving

// The file is written one object at a time, in pieces; what it holds is the
// text of the net's tree all the same.
TEST_F(NetFileTest, ALargeNetIsWrittenAsItsTreeReads) {
  // With 3000 places the save is written in many pieces. The tree text, the direct text and the
  // file bytes must all still equal the joined input.
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) lines.push_back(Place("p" + std::to_string(i), "capacity=\"9999\" markers=\"1\""));
  lines.push_back("<simulate />");
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  LoadNetFromText(document, file);
  ASSERT_EQ(document.ObjectCount(), 3000);

  TvelXMLTree tree;
  SaveNetToTree(document, tree);
  EXPECT_EQ(tree.SaveToText(), file);
  EXPECT_EQ(SaveNetToText(document), file);
  // The process id in the file name keeps parallel test processes from sharing one file.
  const fs::path path = fs::temp_directory_path() / ("tessaly_large_net_" + std::to_string(::getpid()) + ".pn2");
  SaveNet(document, path);
  EXPECT_EQ(FileBytes(path), file);
  fs::remove(path);
}

TEST_F(NetFileTest, AFailedSaveLeavesThePreviousFileIntact) {
  // The process id keeps this folder apart from other test processes; the whole folder is removed
  // at the end.
  const fs::path folder = fs::temp_directory_path() / ("tessaly_net_save_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path path = folder / "net.pn2";
  LoadNet(document, kNets / "every_class.pn2");
  SaveNet(document, path);
  const std::string saved = FileBytes(path);
  // The file written by SaveNet matches the fixture byte for byte, just as the text form does.
  EXPECT_EQ(saved, FileBytes(kNets / "every_class.pn2"));

  // A path whose folder does not exist fails with XmlFileError.
  EXPECT_THROW(SaveNet(document, folder / "missing" / "net.pn2"), XmlFileError);

  // t2's rate refers to t1; without t1 the rate cannot be evaluated.
  document.FreeObject(*document.FindObject("t1"));
  // The save throws without replacing the existing net.pn2, so its bytes still match the earlier
  // save and the folder holds only that one file.
  EXPECT_THROW(SaveNet(document, path), std::exception);
  EXPECT_EQ(FileBytes(path), saved);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // no temporary left
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tessaly::xml
