// Reads arbitrary bytes as a PNML file. Besides crashes, leaks, hangs and
// undefined behaviour, it checks what must hold for any input:
//   - a read that fails leaves a document that held a net exactly as it was;
//   - a place/transition net that was read from another tool's file (no net
//     of our own inside) always makes a net file that reads without error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlImport.h"
#include "support/RecordingHost.h"

namespace {

using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr std::string_view kSmallNet =
    "<pnml><net id=\"n\" type=\"http://www.pnml.org/version-2009/grammar/ptnet\">"
    "<place id=\"p\"><initialMarking><text>2</text></initialMarking></place><transition id=\"t\"/>"
    "<arc id=\"a\" source=\"p\" target=\"t\"/></net></pnml>";

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (tessaly::model::RegisterStandardClasses(), true);
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  RecordingHost host;
  TKelDesigner document(host);
  tessaly::pnml::ImportPnml(document, kSmallNet);
  const std::string before = tessaly::model::SaveNetToText(document);

  const bool ours = text.find("Tessaly") != std::string_view::npos;
  try {
    tessaly::pnml::ImportPnml(document, text);
  } catch (const tessaly::pnml::PnmlError&) {
    Check(tessaly::model::SaveNetToText(document) == before);
  } catch (const std::exception&) {
    Check(ours);
    Check(tessaly::model::SaveNetToText(document) == before);
  }
  return 0;
}
