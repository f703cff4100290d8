// Writing PNML: what a place/transition tool reads of a Tessaly net, once our
// own toolspecific element is taken away.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <sstream>
#include <string>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/NetFile.h"
#include "model/Places.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"

namespace tessaly::pnml {
namespace {

namespace fs = std::filesystem;
using model::TKelDesigner;

const fs::path kNets = fs::path(TESSALY_TEST_DATA_DIR) / "nets";

// The exported text as another tool sees it: without our toolspecific element.
std::string Skeleton(const std::string& pnml) {
  // Parses the export; an unparsable text fails the test but the function goes on and returns
  // whatever the empty document saves.
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(pnml.c_str()));
  pugi::xml_node net = xml.document_element().child("net");
  // Only the net's toolspecific child whose tool attribute equals kToolName is dropped, so any
  // other tool's elements stay in the skeleton.
  net.remove_child(net.find_child_by_attribute("toolspecific", "tool", kToolName));
  std::ostringstream out;
  xml.save(out);
  return out.str();
}

// Both documents report to the same recording host: document holds the net as written, skeleton
// holds what reading the stripped export back gives.
class PnmlExportTest : public ::testing::Test {
 protected:
  // The classes are registered once for the suite, before any test loads or imports a net.
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }
  RecordingHost host;
  TKelDesigner document{host};
  TKelDesigner skeleton{host};
};

TEST_F(PnmlExportTest, SkeletonHoldsTheDiscretePlacesTransitionsAndNormalArcs) {
  model::LoadNet(document, kNets / "every_class.pn2");
  ImportPnml(skeleton, Skeleton(ExportPnml(document).text));

  std::string names;
  // Lists objects in document order as class:name, so both which objects survive and their order
  // are checked.
  for (int i = 0; i < skeleton.ObjectCount(); ++i) {
    names += std::string(skeleton.Objects(i).ClassName()) + ":" + skeleton.Objects(i).Name() + " ";
  }
  EXPECT_EQ(names,
            "TclsNodeDiscrete:p1 TclsNodeDiscrete:p2 TclsTransTimed:t1 TclsTransTimed:t2 "
            "TclsLinkNormal:L1 TclsLinkNormal:L2 ");
  for (const char* place : {"p1", "p2"}) {
    // Tokens must match, and the imported place's left plus 15 must equal the source's centre: a
    // place at left 100 with width 40 must come back at left 105.
    EXPECT_EQ(dynamic_cast<model::TclsNodeDiscrete&>(*skeleton.FindObject(place)).Tokens(),
              dynamic_cast<model::TclsNodeDiscrete&>(*document.FindObject(place)).Tokens())
        << place;
    // The centre is kept.
    EXPECT_EQ(skeleton.FindObject(place)->Left() + 15,
              document.FindObject(place)->Left() + document.FindObject(place)->Width() / 2)
        << place;
  }
}

TEST_F(PnmlExportTest, WeightsTravelAsInscriptions) {
  ImportPnml(document, "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">"
                       "<place id=\"p\"><initialMarking><text>4</text></initialMarking></place>"
                       "<transition id=\"t\"/><arc id=\"a\" source=\"p\" target=\"t\">"
                       "<inscription><text>3</text></inscription></arc></net></pnml>");
  ImportPnml(skeleton, Skeleton(ExportPnml(document).text));
  // The arc's PNML id is not kept; the reimport names it L1, and the inscription returns as its
  // weight.
  EXPECT_EQ(dynamic_cast<model::TclsLink&>(*skeleton.FindObject("L1")).Weight().Value_Actual(), 3);
  EXPECT_EQ(dynamic_cast<model::TclsNodeDiscrete&>(*skeleton.FindObject("p")).Tokens(), 4);
}

}  // namespace
}  // namespace tessaly::pnml
