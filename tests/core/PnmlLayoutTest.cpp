// Nets imported from PNML: laid out when they come without a drawing, their
// arcs' bends read from and written back to the file.
#include <gtest/gtest.h>

#include <malloc.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/Links.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlImport.h"
#include "pnml/PnmlLayout.h"
#include "support/ReachabilityFixture.h"

namespace tessaly::pnml {
namespace {

namespace fs = std::filesystem;

const fs::path kPnml = fs::path(TESSALY_TEST_DATA_DIR) / "pnml";

struct Corner {
  double x = 0;
  double y = 0;
  bool operator==(const Corner&) const = default;
};
using Corners = std::vector<Corner>;

void PrintTo(const Corner& corner, std::ostream* out) { *out << "(" << corner.x << ", " << corner.y << ")"; }

bool OnGrid(double value) { return std::fmod(value, 10) == 0; }

// A band of places and transitions: transition i takes from places i and
// i+1 and puts into places i+2 and i+3, the indices wrapping round.
std::string BandNet(int size) {
  std::string page;
  for (int i = 0; i < size; ++i) {
    page += "<place id=\"p" + std::to_string(i) + "\"/><transition id=\"t" + std::to_string(i) + "\"/>";
  }
  for (int i = 0; i < size; ++i) {
    const auto place = [&](int offset) { return "p" + std::to_string((i + offset) % size); };
    const std::string t = "t" + std::to_string(i);
    for (const std::string& in : {place(0), place(1)}) {
      page += "<arc id=\"" + in + t + "\" source=\"" + in + "\" target=\"" + t + "\"/>";
    }
    for (const std::string& out : {place(2), place(3)}) {
      page += "<arc id=\"" + t + out + "\" source=\"" + t + "\" target=\"" + out + "\"/>";
    }
  }
  return "<pnml><net id=\"band\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">" +
         page + "</page></net></pnml>";
}

class PnmlLayoutTest : public reachability::testing::ReachabilityFixture {
 protected:
  std::vector<model::TKelObject*> Nodes() {
    std::vector<model::TKelObject*> nodes;
    for (int i = 0; i < doc.ObjectCount(); ++i) {
      if (model::JoinableNode(&doc.Objects(i)) != nullptr) nodes.push_back(&doc.Objects(i));
    }
    return nodes;
  }
  std::vector<model::TclsLink*> Arcs() {
    std::vector<model::TclsLink*> arcs;
    for (int i = 0; i < doc.ObjectCount(); ++i) {
      if (auto* arc = dynamic_cast<model::TclsLink*>(&doc.Objects(i))) arcs.push_back(arc);
    }
    return arcs;
  }
  // An arc's corners between its ends, where the file's bends go.
  static Corners CornersOf(const model::TclsLink& arc) {
    Corners corners;
    const auto& points = arc.Points();
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
      if (points[i]->Stationar) corners.push_back({points[i]->X, points[i]->Y});
    }
    return corners;
  }
  std::string GraphOf(const fs::path& file) {
    ImportPnmlFile(doc, file);
    session.Build();
    return Lines();
  }
};

class LaidOutBandTest : public PnmlLayoutTest, public ::testing::WithParamInterface<int> {};

// A small net is laid out whole, a big one in pieces set side by side.
INSTANTIATE_TEST_SUITE_P(Sizes, LaidOutBandTest, ::testing::Values(30, 160));

TEST_P(LaidOutBandTest, NodesSitOnTheGridAndNeverOverlap) {
  ImportPnml(doc, BandNet(GetParam()));
  const std::vector<model::TKelObject*> nodes = Nodes();
  ASSERT_EQ(nodes.size(), 2u * GetParam());
  for (std::size_t a = 0; a < nodes.size(); ++a) {
    const model::TKelObject& one = *nodes[a];
    EXPECT_TRUE(OnGrid(one.Left() + one.Width() / 2) && OnGrid(one.Top() + one.Height() / 2)) << one.Name();
    for (std::size_t b = a + 1; b < nodes.size(); ++b) {
      const model::TKelObject& other = *nodes[b];
      const bool apart = one.Left() + one.Width() <= other.Left() ||
                         other.Left() + other.Width() <= one.Left() ||
                         one.Top() + one.Height() <= other.Top() || other.Top() + other.Height() <= one.Top();
      EXPECT_TRUE(apart) << one.Name() << " and " << other.Name();
    }
  }
  int bent = 0;
  for (const model::TclsLink* arc : Arcs()) {
    const Corners corners = CornersOf(*arc);
    bent += corners.empty() ? 0 : 1;
    for (const Corner& corner : corners) EXPECT_TRUE(OnGrid(corner.x) && OnGrid(corner.y)) << arc->Name();
  }
  // The arcs that run back round the band are routed round the others.
  EXPECT_GT(bent, 0);
}

// The drawn net's arcs in file order, with the bends the file gives them.
const std::vector<Corners> kDrawnBends = {
    {}, {}, {}, {}, {{40, 340}, {40, 100}}, {}, {}, {}, {}, {{400, 260}}, {}, {{600, 260}},
};

TEST_F(PnmlLayoutTest, ArcBendsAreReadFromTheFileAndWrittenBack) {
  ImportPnmlFile(doc, kPnml / "bounded_buffer_drawn.pnml");
  const std::vector<model::TclsLink*> arcs = Arcs();
  ASSERT_EQ(arcs.size(), kDrawnBends.size());
  for (std::size_t i = 0; i < arcs.size(); ++i) EXPECT_EQ(CornersOf(*arcs[i]), kDrawnBends[i]) << "arc " << i;

  pugi::xml_document exported;
  ASSERT_TRUE(exported.load_string(ExportPnml(doc).text.c_str()));
  std::vector<Corners> written;
  for (const pugi::xml_node& arc : exported.child("pnml").child("net").child("page").children("arc")) {
    Corners& bends = written.emplace_back();
    for (const pugi::xml_node& position : arc.child("graphics").children("position")) {
      bends.push_back({position.attribute("x").as_double(), position.attribute("y").as_double()});
    }
  }
  EXPECT_EQ(written, kDrawnBends);
}

TEST_F(PnmlLayoutTest, DrawnNodesKeepTheirPlaceAndTheRestGoBelowThem) {
  ImportPnmlFile(doc, kPnml / "other_tools_forms.pnml");
  const model::TKelObject& drawn = *doc.FindObject("idle_one");
  EXPECT_EQ(drawn.Left() + drawn.Width() / 2, 40);
  EXPECT_EQ(drawn.Top() + drawn.Height() / 2, 40);
  for (const model::TKelObject* node : Nodes()) {
    if (node == &drawn) continue;
    EXPECT_GE(node->Top(), drawn.Top() + drawn.Height()) << node->Name();
  }
}

TEST_F(PnmlLayoutTest, ALaidOutNetHasTheGraphOfTheSameNetDrawn) {
  const std::string drawn = GraphOf(kPnml / "bounded_buffer_drawn.pnml");
  EXPECT_EQ(session.Graph()->Count(), 12);
  EXPECT_EQ(GraphOf(kPnml / "bounded_buffer.pnml"), drawn);
}

// Every layout used to make a Graphviz context of its own, and each context
// keeps a few kilobytes for good: the fuzzer's hundreds of thousands of
// imports ran out of memory. Layouts now share one context; many of them in
// a row must not leave memory behind. (Under the address sanitizer, whose
// allocator the C library's count does not see, this holds trivially.)
TEST(PnmlLayoutMemoryTest, RepeatedLayoutsKeepNoMemory) {
  const std::vector<LayoutNode> nodes = {{30, 30}, {30, 10}, {30, 30}};
  const std::vector<LayoutArc> arcs = {{0, 1}, {1, 2}};
  ASSERT_EQ(LayOut(nodes, arcs).centres.size(), nodes.size());  // the first may set up what stays
  const auto inUse = [] { return mallinfo2().uordblks; };
  const std::size_t before = inUse();
  constexpr int kLayouts = 300;
  for (int i = 0; i < kLayouts; ++i) ASSERT_EQ(LayOut(nodes, arcs).centres.size(), nodes.size());
  const std::size_t after = inUse();
  // A context kept 3.6 kB: three hundred of them would be over a megabyte.
  EXPECT_LT(after > before ? after - before : 0, std::size_t{64 * 1024});
}

}  // namespace
}  // namespace tessaly::pnml
