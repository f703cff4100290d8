/*
 * Tests a session that lists the object classes present in a document, the simple properties of a
 * chosen class and one row per object of that class with its value as text, and that writes edited
 * text back into objects. The calls follow an order: Show, then ChooseClass, then ChooseProperty,
 * after which Rows and SetValue act on that choice. Values are parsed and checked by the objects'
 * setters. Refusals are reported through the host's error list, and accepted changes mark the
 * document modified and repaint the view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/ObjectPropertiesSession.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"

namespace tessaly::model {
namespace {

using Strings = std::vector<std::string>;

// Two discrete places, a continuous one and a timed transition: two classes
// of place that must stay apart, and a class whose rates are formulas.
class ObjectPropertiesSessionTest : public testing::NetFixture {
 protected:
  // p2 is added after t1, so the two discrete places are not adjacent in the document. Rows still
  // list p1 before p2 in document order.
  void SetUp() override {
    NetFixture::SetUp();
    Add<TclsNodeDiscrete>("p1").SetTokens(4);
    Add<TclsTransTimed>("t1");
    Add<TclsNodeDiscrete>("p2").SetTokens(7);
    Add<TclsNodeContinuous>("c1").SetBoundMax(10);
  }

  // Chooses the class and the property by name, as a user picks them.
  void Choose(const std::string& className, const std::string& entry) {
    // Show comes first so each choice starts from a freshly listed session, whatever an earlier
    // case chose.
    session.Show();
    const Strings& classes = session.ClassNames();
    // The index is the name's position in the sorted class list.
    session.ChooseClass(
        static_cast<int>(std::find(classes.begin(), classes.end(), className) - classes.begin()));
    ASSERT_EQ(session.ClassNames()[static_cast<std::size_t>(session.ChosenClass())], className);
    const Strings& entries = session.PropertyEntries();
    session.ChooseProperty(
        static_cast<int>(std::find(entries.begin(), entries.end(), entry) - entries.begin()));
    // An entry missing from the list leaves no property chosen, and this assertion then names the
    // entry.
    ASSERT_NE(session.ChosenProperty(), ObjectPropertiesSession::kNothingChosen) << entry;
  }

  Strings RowValues() const {
    Strings values;
    for (const ObjectPropertyRow& row : session.Rows()) values.push_back(row.value);
    return values;
  }

  // doc belongs to the NetFixture base, so it already exists when the session is built on it.
  ObjectPropertiesSession session{doc};
};

TEST_F(ObjectPropertiesSessionTest, ListsEveryClassOnceSorted) {
  session.Show();
  // The two discrete places give one entry between them, and the names are sorted rather than kept
  // in document order.
  EXPECT_EQ(session.ClassNames(), (Strings{"TclsNodeContinuous", "TclsNodeDiscrete", "TclsTransTimed"}));
  EXPECT_EQ(session.ChosenClass(), ObjectPropertiesSession::kNothingChosen);
  EXPECT_TRUE(session.PropertyEntries().empty());
}

TEST_F(ObjectPropertiesSessionTest, AnEmptyDocumentListsNothingAndChoosingNothingChangesNothing) {
  TKelDesigner empty(host);
  ObjectPropertiesSession emptySession(empty);
  emptySession.Show();
  EXPECT_TRUE(emptySession.ClassNames().empty());
  // Index 0 in an empty list and kNothingChosen both leave nothing chosen and no entries.
  emptySession.ChooseClass(0);
  emptySession.ChooseClass(ObjectPropertiesSession::kNothingChosen);
  EXPECT_EQ(emptySession.ChosenClass(), ObjectPropertiesSession::kNothingChosen);
  EXPECT_TRUE(emptySession.PropertyEntries().empty());
}

// Only numbers and short texts are offered: formulas (Cost, Rate, Delay),
// enumerations (Size, ShowText) never are.
TEST_F(ObjectPropertiesSessionTest, OffersTheSimpleTypedPropertiesPrefixedWithTheFirstObjectsName) {
  // Entry prefixes come from the first object of the class in document order: p1, not p2. The
  // Choose call picks the front entry only to get the list.
  const struct {
    std::string className;
    Strings entries;
  } cases[] = {
      {"TclsNodeDiscrete", {"p1.Name", "p1.Tag", "p1.Group", "p1.Tokens", "p1.Capacity"}},
      {"TclsNodeContinuous",
       {"c1.Name", "c1.Tag", "c1.Group", "c1.BoundMin", "c1.BoundMax", "c1.Level", "c1.Balance"}},
      {"TclsTransTimed", {"t1.Name", "t1.Tag", "t1.Group", "t1.Angle"}},
  };
  for (const auto& c : cases) {
    Choose(c.className, c.entries.front());
    EXPECT_EQ(session.PropertyEntries(), c.entries) << c.className;
  }
}

TEST_F(ObjectPropertiesSessionTest, AChosenPropertyListsEveryObjectOfTheClassWithItsValue) {
  Choose("TclsNodeDiscrete", "p1.Tokens");
  ASSERT_EQ(session.Rows().size(), 2u);
  EXPECT_EQ(session.Rows()[0].objectName, "p1");
  EXPECT_EQ(session.Rows()[1].objectName, "p2");
  EXPECT_EQ(RowValues(), (Strings{"4", "7"}));
  // Choosing another class forgets the property and its rows.
  session.ChooseClass(0);
  EXPECT_EQ(session.ChosenProperty(), ObjectPropertiesSession::kNothingChosen);
  EXPECT_TRUE(session.Rows().empty());
}

// The row then shows what the object holds, which the setter may have
// adjusted: tokens are whole, a level stays below its bound.
TEST_F(ObjectPropertiesSessionTest, ATypedValueIsSetOnThatObjectOnly) {
  // p1's Capacity becomes 12 while p2 keeps 9999. " 2.6 " is trimmed and rounded to 3 tokens. A
  // Level of 25 is held at c1's BoundMax of 10. "-1.5e1" is read in exponent form as -15.
  const struct {
    std::string className, entry, text;
    Strings values;
  } cases[] = {
      {"TclsNodeDiscrete", "p1.Capacity", "12", {"12", "9999"}},
      {"TclsNodeDiscrete", "p1.Tokens", " 2.6 ", {"3", "7"}},
      {"TclsNodeDiscrete", "p1.Group", "feeders", {"feeders", ""}},
      {"TclsNodeContinuous", "c1.Level", "25", {"10"}},
      {"TclsTransTimed", "t1.Angle", "-1.5e1", {"-15"}},
  };
  for (const auto& c : cases) {
    Choose(c.className, c.entry);
    int repaints = 0;
    doc.View().onRepaint = [&repaints] { ++repaints; };
    // The flag is cleared per case so that each case proves its own change set it.
    doc.SetModified(false);
    EXPECT_TRUE(session.SetValue(0, c.text)) << c.entry;
    EXPECT_EQ(RowValues(), c.values) << c.entry;
    EXPECT_GE(repaints, 1) << c.entry;
    EXPECT_TRUE(doc.Modified()) << c.entry;
    doc.View().onRepaint = nullptr;
  }
  EXPECT_EQ(dynamic_cast<TclsNodeDiscrete*>(doc.FindObject("p1"))->Capacity(), 12);
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(ObjectPropertiesSessionTest, ARefusedValueIsReportedOnceAndChangesNothing) {
  const struct {
    std::string entry, text, message, value;
  } cases[] = {
      {"p1.Tokens", "abc", "'abc' is not a valid floating point value", "4"},
      {"p1.Tokens", "inf", "'inf' is not a valid floating point value", "4"},
      {"p1.Capacity", "1.5", "'1.5' is not a valid integer value", "9999"},
      {"p1.Capacity", "4294967296", "'4294967296' is not a valid integer value", "9999"},
      {"p1.Name", "p2", "A component named p2 already exists", "p1"},
      {"p1.Name", "a b", "''a b'' is not a valid component name", "p1"},
  };
  doc.SetModified(false);
  for (const auto& c : cases) {
    Choose("TclsNodeDiscrete", c.entry);
    // The list is cleared per case, so each refusal must report exactly one message.
    host.errors.clear();
    EXPECT_FALSE(session.SetValue(0, c.text)) << c.text;
    EXPECT_EQ(host.errors, Strings{c.message});
    EXPECT_EQ(session.Rows()[0].value, c.value) << c.text;
  }
  EXPECT_EQ(dynamic_cast<TclsNodeDiscrete*>(doc.FindObject("p1"))->Tokens(), 4);
  EXPECT_FALSE(doc.Modified());
}

TEST_F(ObjectPropertiesSessionTest, RenamingTheFirstObjectRenamesTheEntriesAndTheRow) {
  Choose("TclsNodeDiscrete", "p1.Name");
  // Renaming row 0, which is p1, also renames the "p1." prefix of every entry and the row's object
  // name.
  EXPECT_TRUE(session.SetValue(0, "inlet"));
  EXPECT_EQ(session.PropertyEntries()[0], "inlet.Name");
  EXPECT_EQ(session.Rows()[0].objectName, "inlet");
  EXPECT_NE(doc.FindObject("inlet"), nullptr);
}

TEST_F(ObjectPropertiesSessionTest, AReadOnlyPropertyIsShownButTakesNoValue) {
  Choose("TclsNodeContinuous", "c1.Balance");
  ASSERT_EQ(session.Rows().size(), 1u);
  EXPECT_TRUE(session.Rows()[0].readOnly);
  // A read-only row refuses the value without adding any error message, and its value stays "0".
  EXPECT_FALSE(session.SetValue(0, "5"));
  EXPECT_EQ(session.Rows()[0].value, "0");
  EXPECT_TRUE(host.errors.empty());
}

}  // namespace
}  // namespace tessaly::model
