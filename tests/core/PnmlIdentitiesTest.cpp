// PNML ids and names survive Tessaly: an imported net, edited and exported,
// gives the other tool back its own ids and names, and so does a file
// Tessaly wrote when it is read back and written again.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"

namespace tessaly::pnml {
namespace {

namespace fs = std::filesystem;
using model::TKelDesigner;

const fs::path kPnml = fs::path(TESSALY_TEST_DATA_DIR) / "pnml";

// "id|name" by Tessaly object name.
using IdsAndNames = std::map<std::string, std::string>;

IdsAndNames KeptIdentities(const TKelDesigner& document) {
  IdsAndNames kept;
  for (int i = 0; i < document.ObjectCount(); ++i) {
    const model::TKelObject& object = document.Objects(i);
    if (const model::PnmlIdentity* identity = object.Pnml())
      kept[object.Name()] = identity->id + "|" + identity->name;
  }
  return kept;
}

// "id|name" of every place, transition and arc of the skeleton, by id; an id
// written twice shows as "duplicate".
IdsAndNames SkeletonIdentities(const std::string& pnml) {
  pugi::xml_document xml;
  EXPECT_TRUE(xml.load_string(pnml.c_str()));
  IdsAndNames written;
  for (const pugi::xml_node& element : xml.document_element().child("net").child("page").children()) {
    const std::string id = element.attribute("id").as_string();
    const std::string entry = id + "|" + element.child("name").child("text").text().get();
    if (!written.emplace(id, entry).second) written[id] = "duplicate";
  }
  return written;
}

template <class T>
T& Add(TKelDesigner& document, const std::string& name) {
  auto object = std::make_unique<T>(document);
  object->SetName(name);
  return static_cast<T&>(document.Insert(std::move(object)));
}

class PnmlIdentitiesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }
  RecordingHost host;
  TKelDesigner document{host};
  TKelDesigner back{host};
};

TEST_F(PnmlIdentitiesTest, IdsAndNamesSurviveImportEditExportImport) {
  ImportPnmlFile(document, kPnml / "odd_ids.pnml");
  const IdsAndNames imported = {
      {"queue__front_", "P:0| queue (front) "},
      {"Wait_for_lock_", "1st place|Wait-for-lock!"},
      {"go___stop", "t.1|go & stop"},
      {"T_2", "T#2|"},
      {"L1", "a:1|first arc"},
      {"L2", "arc 2|"},
      {"L3", "p2|"},
  };
  EXPECT_EQ(KeptIdentities(document), imported);

  // Added in between: a place whose name is an id the file already uses, an
  // arc, and a transition claiming an id an earlier object keeps.
  auto& place = Add<model::TclsNodeDiscrete>(document, "p2");
  auto& arc = Add<model::TclsLinkNormal>(document, "L4");
  arc.SetSource(document.FindObject("T_2"));
  arc.SetDestination(&place);
  Add<model::TclsTransTimed>(document, "t9").SetPnml({"a:1", "stolen"});

  const std::string exported = ExportPnml(document).text;
  IdsAndNames expectedSkeleton;
  for (const auto& [object, entry] : imported) expectedSkeleton[entry.substr(0, entry.find('|'))] = entry;
  // Fresh ids come from the Tessaly names; places and transitions are named,
  // arcs are not.
  expectedSkeleton["p2_2"] = "p2_2|p2";
  expectedSkeleton["L4"] = "L4|";
  expectedSkeleton["t9"] = "t9|t9";
  EXPECT_EQ(SkeletonIdentities(exported), expectedSkeleton);

  // Read back, every object has the identity the file gave it, and writing
  // it again gives the same ids and names.
  ImportPnml(back, exported);
  IdsAndNames everyObject = imported;
  everyObject["p2"] = "p2_2|p2";
  everyObject["L4"] = "L4|";
  everyObject["t9"] = "t9|t9";
  EXPECT_EQ(KeptIdentities(back), everyObject);
  EXPECT_EQ(SkeletonIdentities(ExportPnml(back).text), expectedSkeleton);
}

}  // namespace
}  // namespace tessaly::pnml
