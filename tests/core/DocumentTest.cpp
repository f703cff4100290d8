// The document: naming, lookup, deletion with its cascade, clearing, and the
// pixel geometry it takes from the view it is shown in.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/ModelErrors.h"
#include "text/CaseFolding.h"
#include "support/RecordingHost.h"

namespace tessaly::model {
namespace {

// A plain object with a chosen name prefix.
class Probe : public TKelObject {
 public:
  // The prefix is returned by GetNamePrefix, so it decides the names that UniqueName and
  // CreateObject hand out.
  Probe(TKelDesigner& document, std::string prefix = "KelObject")
      : TKelObject(document), prefix_(std::move(prefix)) {}
  std::string_view ClassName() const override { return "TProbe"; }
  std::string_view GetKindName() const override { return "Probe"; }
  std::string_view GetNamePrefix() const override { return prefix_; }

  int commits = 0;
  // The base Commit runs first, so its effects, such as clearing sfPending, are kept; commits
  // counts the calls.
  void Commit(int value) override {
    TKelObject::Commit(value);
    ++commits;
  }

 private:
  std::string prefix_;
};

// Depends on another object the way an arc depends on its ends.
class Dependent : public Probe {
 public:
  // Takes the prefix "L" and holds the object it depends on.
  Dependent(TKelDesigner& document, TKelObject* on) : Probe(document, "L"), on_(on) {}
  // When the object it depends on is removed, it marks itself sfDeleting so the same deletion
  // takes it along; chaining two of these checks that the cascade repeats.
  void Notification(TKelObject& removed) override {
    if (&removed == on_) SetFlag(sfDeleting);
  }

 private:
  TKelObject* on_;
};

class DocumentTest : public ::testing::Test {
 protected:
  Probe& Add(const std::string& name, std::string prefix = "KelObject") {
    auto object = std::make_unique<Probe>(document, std::move(prefix));
    object->SetName(name);
    // The name is set before Insert, and the reference Insert returns is cast back to Probe for
    // the caller.
    return static_cast<Probe&>(document.Insert(std::move(object)));
  }

  RecordingHost host;
  // Members are built in declaration order: host before the document that uses it, and the
  // document before the view that shows it.
  TKelDesigner document{host};
  CanvasView view{document};
};

TEST_F(DocumentTest, UniqueNamesFillTheFirstGapWithoutRegardToCase) {
  Add("p1");
  Add("p3");
  // With p1 and p3 present, the first free number is 2; in the second document "P1" already takes
  // number 1 despite the case difference.
  EXPECT_EQ(document.UniqueName("p"), "p2");
  TKelDesigner other(host);
  auto upper = std::make_unique<Probe>(other);
  upper->SetName("P1");
  other.Insert(std::move(upper));
  EXPECT_EQ(other.UniqueName("p"), "p2");
}

TEST_F(DocumentTest, PrefixesLoseALeadingTAndTrailingDigits) {
  // A leading T is dropped only when more follows, so "T" gives T1, and trailing digits are
  // dropped, so "Item42" gives Item1.
  const struct { const char* prefix; const char* first; } rows[] = {
      {"TText", "Text1"}, {"TFrame", "Frame1"}, {"line", "line1"}, {"T", "T1"},
      {"KelObject", "KelObject1"}, {"Item42", "Item1"}, {"L", "L1"},
  };
  for (const auto& row : rows) EXPECT_EQ(document.UniqueName(row.prefix), row.first) << row.prefix;
}

TEST_F(DocumentTest, ObjectsAreFoundWithoutRegardToCaseAndFollowRenames) {
  Probe& place = Add("p1");
  EXPECT_EQ(document.FindObject("P1"), &place);
  const auto before = document.Generation();
  place.SetName("Source");
  // A rename changes the generation, and the old name stops resolving.
  EXPECT_NE(document.Generation(), before);
  EXPECT_EQ(document.FindObject("p1"), nullptr);
  EXPECT_EQ(document.FindObject("SOURCE"), &place);
  EXPECT_EQ(document.FindObject("nothing"), nullptr);
}

// Many renames and removals leave removed entries in the name index; every
// name must still be found exactly while an object holds it.
TEST_F(DocumentTest, LookupsStayExactThroughManyRenamesAndRemovals) {
  std::map<std::string, TKelObject*> expected;  // lower-case name -> holder
  std::vector<Probe*> live;
  for (int i = 0; i < 300; ++i) {
    Probe& probe = Add("n" + std::to_string(i));
    expected["n" + std::to_string(i)] = &probe;
    live.push_back(&probe);
  }
  for (int round = 0; round < 3; ++round) {
    // Each round renames every third object, starting at the round's index.
    for (std::size_t i = round; i < live.size(); i += 3) {
      const std::string oldName = text::LowerCase(live[i]->Name());
      const std::string newName = "R" + std::to_string(round) + "x" + std::to_string(i);
      live[i]->SetName(newName);
      expected.erase(oldName);
      expected[text::LowerCase(newName)] = live[i];
    }
    // Removal runs from the back so that erasing from live does not shift indices still to be
    // visited; it takes positions whose index modulo 7 equals the round.
    for (std::size_t i = live.size(); i-- > 0;) {
      if (i % 7 != static_cast<std::size_t>(round)) continue;
      expected.erase(text::LowerCase(live[i]->Name()));
      document.FreeObject(*live[i]);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const auto& [name, holder] : expected) EXPECT_EQ(document.FindObject(name), holder) << name;
  // New names are looked up in the opposite case ("r0X5" for "R0x5"), and each must find its
  // holder or nothing.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 300; ++i) {
      const std::string name = "r" + std::to_string(round) + "X" + std::to_string(i);
      const auto it = expected.find(text::LowerCase(name));
      EXPECT_EQ(document.FindObject(name), it == expected.end() ? nullptr : it->second) << name;
    }
  }
  // Original names are looked up in upper case; renamed or removed ones must find nothing.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "N" + std::to_string(i);
    const auto it = expected.find(text::LowerCase(name));
    EXPECT_EQ(document.FindObject(name), it == expected.end() ? nullptr : it->second) << name;
  }
  EXPECT_EQ(document.ObjectCount(), static_cast<int>(expected.size()));
}

TEST_F(DocumentTest, NamesFollowTheComponentRules) {
  Add("p1");
  Probe& other = Add("t1");
  // A duplicate differing only in case, a leading digit, a blank and a hyphen are refused, each
  // with its own message in doubled quotes.
  const struct { const char* name; const char* message; } refused[] = {
      {"P1", "A component named P1 already exists"},
      {"1p", "''1p'' is not a valid component name"},
      {"a b", "''a b'' is not a valid component name"},
      {"p-1", "''p-1'' is not a valid component name"},
  };
  for (const auto& row : refused) {
    try {
      other.SetName(row.name);
      ADD_FAILURE() << row.name << " was accepted";
    } catch (const ENameError& error) {
      EXPECT_EQ(std::string(error.what()), row.message);
    }
  }
  EXPECT_EQ(other.Name(), "t1");
  other.SetName("");  // an empty name is allowed
  other.SetName("_x9");
  EXPECT_EQ(document.FindObject("_X9"), &other);
}

TEST_F(DocumentTest, CreateObjectNamesCommitsAndKeepsPending) {
  ClassRegistry registry;
  registry.Register("Net", "TProbe", [](TKelDesigner& d) { return std::make_unique<Probe>(d, "p"); });
  Add("p1");
  view.SetScroll(20, 30);
  // The registry is searched by class name in lower case. The object lands at the given point plus
  // the scroll (100+20, 50+30), is named p2 after p1, and is committed once.
  TKelObject& created = document.CreateObject(*registry.Find("tprobe"), 100, 50);
  EXPECT_EQ(created.Name(), "p2");
  EXPECT_EQ(created.Left(), 120);
  EXPECT_EQ(created.Top(), 80);
  EXPECT_EQ(static_cast<Probe&>(created).commits, 1);
  EXPECT_FALSE(created.HasFlag(sfPending));  // the base Commit clears it
}

TEST_F(DocumentTest, DeletingTheSelectionTakesDependantsAlong) {
  Probe& place = Add("p1");
  Add("p2");
  auto arc = std::make_unique<Dependent>(document, &place);
  arc->SetName("L1");
  document.Insert(std::move(arc));
  // L2 depends on L1, and L1 depends on p1, so deleting p1 must remove L1 and then L2, leaving
  // only p2.
  auto second = std::make_unique<Dependent>(document, document.FindObject("L1"));
  second->SetName("L2");  // depends on the arc: a chain of two
  document.Insert(std::move(second));
  int announcements = 0;
  document.onSelectionChanged = [&] { ++announcements; };
  document.SelectOnly(&place);
  document.DeleteSelection();
  ASSERT_EQ(document.ObjectCount(), 1);
  EXPECT_EQ(document.Objects(0).Name(), "p2");
  EXPECT_TRUE(document.Selection().empty());
  EXPECT_EQ(document.FindObject("L1"), nullptr);
  EXPECT_GE(announcements, 2);
}

TEST_F(DocumentTest, ClearingEmptiesObjectsAndSelectionButKeepsTheGraphList) {
  Probe& place = Add("p1");
  document.SelectOnly(&place);
  // Clear must also release the view's capture and leave the update lock off, but it keeps the
  // graph list.
  view.SetCapture(&place);
  document.GraphList() = {"p1_TOKENS"};
  document.Clear();
  EXPECT_EQ(document.ObjectCount(), 0);
  EXPECT_TRUE(document.Selection().empty());
  EXPECT_EQ(view.CaptureObject(), nullptr);
  EXPECT_FALSE(document.UpdateLock());
  EXPECT_EQ(document.GraphList(), std::vector<std::string>{"p1_TOKENS"});
  EXPECT_EQ(document.FindObject("p1"), nullptr);
}

// Objects go first to last, each after it has left the document, so that a
// destructor reaching back (an arc letting go of its ends) finds the rest of
// the net as it was.
TEST_F(DocumentTest, ClearingDestroysFirstToLastWhatHasLeftTheDocument) {
  struct Recorder : Probe {
    Recorder(TKelDesigner& document, std::vector<std::pair<std::string, int>>& log) : Probe(document), log_(log) {}
    // Logs the name and the number of objects still in the document: a goes with three left, so
    // each object leaves before it is destroyed, in insertion order.
    ~Recorder() override { log_.emplace_back(Name(), Document().ObjectCount()); }
    std::vector<std::pair<std::string, int>>& log_;
  };
  std::vector<std::pair<std::string, int>> log;
  for (const char* name : {"a", "b", "c", "d"}) {
    auto object = std::make_unique<Recorder>(document, log);
    object->SetName(name);
    document.Insert(std::move(object));
  }
  document.Clear();
  EXPECT_EQ(log, (std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 2}, {"c", 1}, {"d", 0}}));
}

TEST_F(DocumentTest, SnapAndPixelConversionsFollowScaleAndScroll) {
  EXPECT_EQ(view.Snap(104), 100);
  // On a grid of 10, 104 and 105 go to 100 and 115 goes to 120, since 10.5 rounds to 10 and 11.5
  // to 12.
  EXPECT_EQ(view.Snap(105), 100);  // halves to even: 10.5 → 10
  EXPECT_EQ(view.Snap(115), 120);
  view.SetScale(0.5);
  EXPECT_EQ(view.Snap(12), 10);  // a 5-pixel tile at 50 %
  view.SetScroll(10, 20);
  Probe& object = Add("a");
  object.SetLeft(100);
  object.SetTop(40);
  // Pixel position is model position times scale minus scroll: 100*0.5-10 = 40 and 40*0.5-20 = 0;
  // ToModelX inverts it, (40+10)/0.5 = 100.
  EXPECT_EQ(object.PixelLeft(), 40);
  EXPECT_EQ(object.PixelTop(), 0);
  EXPECT_EQ(view.ToModelX(40), 100);
}

// While locked, a change only marks the object sfDirty; after unlocking, one Refresh repaints once
// and clears the mark.
TEST_F(DocumentTest, RefreshDoesNothingWhileLocked) {
  Probe& object = Add("a");
  int repaints = 0;
  view.onRepaint = [&] { ++repaints; };
  document.SetUpdateLock(true);
  object.SetLeft(10);
  EXPECT_TRUE(object.HasFlag(sfDirty));
  EXPECT_EQ(repaints, 0);
  document.SetUpdateLock(false);
  document.Refresh();
  EXPECT_FALSE(object.HasFlag(sfDirty));
  EXPECT_EQ(repaints, 1);
}

}  // namespace
}  // namespace tessaly::model
