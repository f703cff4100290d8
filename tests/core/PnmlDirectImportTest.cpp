// The import makes a P/T net's objects straight from the PNML file. The net
// must be the very net that writing the file's net file text and reading it
// back through the net file reader gives: same objects, same properties, same
// PNML identities, whether the document was empty or held a net before.
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlIdentities.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"
#include "support/FileBytes.h"

namespace tessaly::pnml {
namespace {

using ::tessaly::test_files::FileBytes;

namespace fs = std::filesystem;
using model::TKelDesigner;

const fs::path kPnml = fs::path(TESSALY_TEST_DATA_DIR) / "pnml";


// A ring of places and transitions, each transition taking from two places
// and giving to the next two, drawn or left to the layout.
std::string Ring(int size, bool drawn) {
  std::string page;
  const auto position = [&](int column, int row) {
    return drawn ? "<graphics><position x=\"" + std::to_string(43 + 71 * column) + "\" y=\"" +
                       std::to_string(37 + 93 * row) + "\"/></graphics>"
                 : std::string();
  };
  for (int i = 0; i < size; ++i) {
    page += "<place id=\"p" + std::to_string(i) + "\">" + position(i, 0) + "<initialMarking><text>" +
            std::to_string(i % 3) + "</text></initialMarking></place>";
    page += "<transition id=\"t" + std::to_string(i) + "\">" + position(i, 1) + "</transition>";
  }
  for (int i = 0; i < size; ++i) {
    const std::string t = "t" + std::to_string(i);
    for (int k = 0; k < 2; ++k) {
      const std::string in = "p" + std::to_string((i + k) % size);
      const std::string out = "p" + std::to_string((i + 2 + k) % size);
      page += "<arc id=\"" + in + t + "\" source=\"" + in + "\" target=\"" + t + "\"><inscription><text>" +
              std::to_string(1 + k) + "</text></inscription></arc>";
      page += "<arc id=\"" + t + out + "\" source=\"" + t + "\" target=\"" + out + "\">" +
              (drawn ? "<graphics><position x=\"17\" y=\"512\"/></graphics>" : "") + "</arc>";
    }
  }
  return "<pnml><net id=\"ring\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><page id=\"pg\">" +
         page + "</page></net></pnml>";
}

struct Source {
  const char* name;
  std::string pnml;
};

std::vector<Source> Sources() {
  std::vector<Source> sources;
  for (const char* file : {"bounded_buffer.pnml", "bounded_buffer_drawn.pnml", "odd_ids.pnml",
                           "odd_names.pnml", "other_tools_forms.pnml", "pages_and_references.pnml"}) {
    sources.push_back({file, FileBytes(kPnml / file)});
  }
  sources.push_back({"drawn ring", Ring(12, true)});
  sources.push_back({"ring to lay out", Ring(7, false)});
  return sources;
}

// The net as the net file and the PNML export write it: every object with
// its properties, and every PNML id and name.
std::string Everything(const TKelDesigner& document) {
  return model::SaveNetToText(document) + ExportPnml(document).text;
}

class PnmlDirectImportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { model::RegisterStandardClasses(); }

  // The import through the net file's text.
  std::string ThroughNetFileText(const std::string& pnml) {
    TKelDesigner document(host);
    const PnmlNet read = ReadPnml(pnml);
    model::LoadNetFromText(document, read.netText);
    AttachIdentities(document, read.identities);
    return Everything(document);
  }

  RecordingHost host;
};

TEST_F(PnmlDirectImportTest, GivesTheNetOfTheNetFileText) {
  for (const Source& source : Sources()) {
    const std::string expected = ThroughNetFileText(source.pnml);
    TKelDesigner empty(host);
    ImportPnml(empty, source.pnml);
    EXPECT_EQ(Everything(empty), expected) << source.name;
    // A document that held a net keeps nothing of it.
    TKelDesigner used(host);
    ImportPnmlFile(used, kPnml / "odd_names.pnml");
    used.GraphList().push_back("P1_TOKENS");
    ImportPnml(used, source.pnml);
    EXPECT_EQ(Everything(used), expected) << source.name;
  }
  EXPECT_TRUE(host.errors.empty());
}

// The message of what the import throws.
template <typename Import>
std::string Refusal(Import import) {
  try {
    import();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "nothing";
}

TEST_F(PnmlDirectImportTest, AMarkingNoPlaceHoldsIsRefusedAndTheNetKept) {
  const std::string pnml =
      "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\"><place id=\"p\">"
      "<initialMarking><text>3000000000</text></initialMarking></place></net></pnml>";
  const std::string refusal = Refusal([&] { ThroughNetFileText(pnml); });
  EXPECT_EQ(refusal, "'3000000000' is not a valid integer value");

  TKelDesigner used(host);
  ImportPnmlFile(used, kPnml / "odd_names.pnml");
  const std::string before = Everything(used);
  EXPECT_EQ(Refusal([&] { ImportPnml(used, pnml); }), refusal);
  EXPECT_EQ(Everything(used), before);
  TKelDesigner empty(host);
  EXPECT_EQ(Refusal([&] { ImportPnml(empty, pnml); }), refusal);
  EXPECT_EQ(empty.ObjectCount(), 0);
}

}  // namespace
}  // namespace tessaly::pnml
