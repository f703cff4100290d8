// Reads arbitrary bytes as a net file. Besides crashes, leaks, hangs and
// undefined behaviour, it checks what must hold for any input:
//   - a read that fails leaves a document that held a net exactly as it was
//     (the first input byte chooses whether the document starts empty or
//     holds a small net), and never leaves the update lock set;
//   - a net that was read can be written, unless one of its formulas cannot
//     be evaluated any more (a formula read early may refer to one read
//     later); what was written reads again without error and writes the same
//     text again, except for the positions along the routes of arcs: pivot
//     points are snapped to the grid on reading, and the route of an arc
//     whose end names no object, or whose points do not alternate corner and
//     handle, is not rebuilt from its ends, so it may still move a little.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "formula/ParserError.h"
#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace {

using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr std::string_view kSmallNet =
    "<object class=\"TclsNodeDiscrete\" name=\"p1\" size=\"osNormal\" markers=\"2\">"
    "<cost formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" /></object>"
    "<object class=\"TclsTransInstant\" name=\"t1\" left=\"100\" size=\"osNormal\" />"
    "<object class=\"TclsLinkNormal\" name=\"L1\" name=\"L1\" src=\"p1\" dst=\"t1\">"
    "<weight formula=\"p1_TOKENS\" Value_Reference=\"1\" Value_Actual=\"2\" /></object>"
    "<simulate><graph>p1_TOKENS</graph></simulate>";

void Check(bool condition) {
  if (!condition) std::abort();
}

// The text of a net that must be writable, or empty when one of its formulas
// cannot be evaluated.
std::string SaveIfEvaluable(const TKelDesigner& document) {
  try {
    return tessaly::model::SaveNetToText(document);
  } catch (const tessaly::formula::ERxParserError&) {
  } catch (const tessaly::formula::EArithmeticError&) {
  }
  return {};
}

// Blanks out the value of ` name="..."` in a line written by the net writer.
void MaskAttribute(std::string& line, std::string_view name) {
  const std::string key = " " + std::string(name) + "=\"";
  const std::size_t start = line.find(key);
  if (start == std::string::npos) return;
  const std::size_t value = start + key.size();
  const std::size_t end = line.find('"', value);
  if (end != std::string::npos) line.replace(value, end - value, "*");
}

// The text without the route geometry of arcs and connectors.
std::string WithoutRoutes(const std::string& text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    if (line.find("<point ") != std::string::npos) {
      MaskAttribute(line, "x");
      MaskAttribute(line, "y");
    }
    if (line.find("<object class=\"TclsLink") == 0 || line.find("<object class=\"TclsDesignerLink") == 0) {
      for (const char* name : {"left", "top", "width", "height"}) MaskAttribute(line, name);
    }
    out += line;
    pos = end;
  }
  return out;
}

std::string ReadAndSave(const std::string& text) {
  RecordingHost host;
  TKelDesigner document(host);
  tessaly::model::LoadNetFromText(document, text);  // an exception here ends the run as a crash
  return tessaly::model::SaveNetToText(document);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (tessaly::model::RegisterStandardClasses(), true);
  (void)registered;
  if (size == 0) return 0;
  const bool startWithANet = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  RecordingHost host;
  TKelDesigner document(host);
  std::string before;
  if (startWithANet) {
    tessaly::model::LoadNetFromText(document, kSmallNet);
    before = tessaly::model::SaveNetToText(document);
  }
  try {
    tessaly::model::LoadNetFromText(document, text);
  } catch (const std::exception&) {
    Check(!document.UpdateLock());
    Check(startWithANet ? tessaly::model::SaveNetToText(document) == before : document.ObjectCount() == 0);
    return 0;
  }
  Check(!document.UpdateLock());

  const std::string saved = SaveIfEvaluable(document);
  if (saved.empty()) return 0;
  const std::string second = ReadAndSave(saved);
  Check(WithoutRoutes(second) == WithoutRoutes(saved));
  return 0;
}
