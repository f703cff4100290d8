/*
 * Checks group tags on net objects. ParseGroupTag reads the forms gN, sA-B and iA-B. On a net of
 * two groups joined by one synchronising transition, it checks that AllGroupTagsValid rejects a
 * malformed or empty tag on a place. It checks that choosing a tag in a ReachabilitySession
 * selects that group's objects with one notification. It also checks that SetUpGroups builds
 * per-group descriptors, which PassesGroupFilter uses to let objects through by group number or
 * interface code.
 */
#include <gtest/gtest.h>

#include <string>

#include "analysis/reachability/GroupTags.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "host/Progress.h"
#include "model/Annotations.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"

namespace tessaly::reachability {
namespace {

using namespace model;

// Each row gives a tag, whether it parses, and the expected kind letter and numbers. The g form
// takes one number and leaves b at 0, while s and i need two numbers joined by a dash.
TEST(GroupTags, Forms) {
  const struct {
    const char* tag;
    bool valid;
    char kind;
    int a, b;
  } rows[] = {
      {"g1", true, 'g', 1, 0},  {"g12", true, 'g', 12, 0}, {"s1-2", true, 's', 1, 2}, {"i3-4", true, 'i', 3, 4},
      {"", false, 0, 0, 0},     {"g", false, 0, 0, 0},     {"gx", false, 0, 0, 0},    {"g1x", false, 0, 0, 0},
      {"s1", false, 0, 0, 0},   {"s1-", false, 0, 0, 0},   {"i-2", false, 0, 0, 0},   {"x1", false, 0, 0, 0},
  };
  for (const auto& row : rows) {
    const auto tag = ParseGroupTag(row.tag);
    ASSERT_EQ(tag.has_value(), row.valid) << row.tag;
    // Invalid rows end after the validity check, since there are no fields to compare.
    if (!tag) continue;
    EXPECT_EQ(tag->kind, row.kind) << row.tag;
    EXPECT_EQ(tag->a, row.a) << row.tag;
    EXPECT_EQ(tag->b, row.b) << row.tag;
  }
}

// Two groups joined by the synchronising transition s: p1 -> t1 -> p2 -> s
// in group 1, s -> p3 -> t2 -> p4 in group 2, and back.
class GroupsTest : public model::testing::NetFixture {
 protected:
  void SetUp() override {
    NetFixture::SetUp();
    // Sets the tag and returns the same object, so adding or joining and tagging fit in one
    // expression.
    auto tagged = [](TKelObject& object, const char* tag) -> TKelObject& {
      object.SetGroup(tag);
      return object;
    };
    auto& p1 = tagged(Add<TclsNodeDiscrete>("p1"), "g1");
    auto& p2 = tagged(Add<TclsNodeDiscrete>("p2"), "g1");
    auto& p3 = tagged(Add<TclsNodeDiscrete>("p3"), "g2");
    auto& t1 = tagged(Add<TclsTransTimed>("t1"), "g1");
    auto& t2 = tagged(Add<TclsTransTimed>("t2"), "g2");
    // The synchronising transition is named "t3", and the descriptors and filters below refer to
    // it by that name.
    auto& s = tagged(Add<TclsTransTimed>("t3"), "s1-2");
    tagged(Join<TclsLinkNormal>(p1, t1, 1), "g1");
    tagged(Join<TclsLinkNormal>(t1, p2, 1), "g1");
    // The arc from p2 into s is named "L3", which group 1's descriptor reports as its outgoing
    // arc.
    tagged(Join<TclsLinkNormal>(p2, s, 1), "g1").SetName("L3");
    tagged(Join<TclsLinkNormal>(s, p3, 1), "g2");
    tagged(Join<TclsLinkNormal>(p3, t2, 1), "g2");
    // The arc back into group 1 carries the interface tag i1-2. It is also the last object added,
    // which DescriptorsAndFilters fetches as `back`.
    tagged(Join<TclsLinkNormal>(t2, p1, 1), "i1-2");
  }
};

TEST_F(GroupsTest, EveryNetObjectNeedsATag) {
  EXPECT_TRUE(AllGroupTagsValid(doc));
  Add<TclsText>("Text1");  // drawings are not checked
  EXPECT_TRUE(AllGroupTagsValid(doc));
  // A malformed tag and an empty one each make the whole check fail.
  doc.FindObject("p2")->SetGroup("gx");
  EXPECT_FALSE(AllGroupTagsValid(doc));
  doc.FindObject("p2")->SetGroup("");
  EXPECT_FALSE(AllGroupTagsValid(doc));
}

TEST_F(GroupsTest, ChoosingATagSelectsItsObjectsAndSaysSoOnce) {
  int told = 0;
  // Counts selection notifications, so the test can require exactly one for the whole group.
  doc.onSelectionChanged = [&] { ++told; };
  Progress progress;
  ReachabilitySession session(doc, progress);
  session.SelectGroup("g2");
  EXPECT_EQ(told, 1);
  // p3, t2 and the two arcs of group 2.
  ASSERT_EQ(doc.Selection().size(), 4u);
  // p3 comes before t2, in the order they were added.
  EXPECT_EQ(doc.Selection()[0]->Name(), "p3");
  EXPECT_EQ(doc.Selection()[1]->Name(), "t2");
}

TEST_F(GroupsTest, DescriptorsAndFilters) {
  const std::vector<GroupDescriptor> groups = SetUpGroups(doc);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].outgoing, std::vector<std::string>{"t3"});
  EXPECT_EQ(groups[0].DesignatedOutgoing(), "t3");
  EXPECT_EQ(groups[0].outgoingArc, "L3");
  EXPECT_EQ(groups[0].outgoingPlace, "p2");
  EXPECT_EQ(groups[1].incoming, std::vector<std::string>{"t3"});
  EXPECT_TRUE(groups[1].incomingArc.empty());  // s reaches group 2 by an output arc only

  // A code of -1 lets p3 through. A group number passes that group's objects and the designated
  // transition at its border. An interface code passes t3 but not p1.
  auto passes = [&](const char* name, long long code) { return PassesGroupFilter(*doc.FindObject(name), code, groups); };
  EXPECT_TRUE(passes("p3", -1));
  EXPECT_TRUE(passes("p1", 1));
  EXPECT_FALSE(passes("p3", 1));
  EXPECT_TRUE(passes("t3", 1));  // group 1's designated outgoing transition
  EXPECT_TRUE(passes("t3", 2));  // group 2's designated incoming one
  EXPECT_TRUE(passes("t3", InterfaceCode(1, 2)));
  EXPECT_FALSE(passes("p1", InterfaceCode(1, 2)));
  // The last object is the i1-2 arc from t2 to p1. It passes the interface filter but not group
  // 1's.
  const TKelObject& back = doc.Objects(doc.ObjectCount() - 1);
  EXPECT_TRUE(PassesGroupFilter(back, InterfaceCode(1, 2), groups));
  EXPECT_FALSE(PassesGroupFilter(back, 1, groups));
}

}  // namespace
}  // namespace tessaly::reachability
