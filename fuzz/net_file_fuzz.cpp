// Reads arbitrary bytes as a net file. Besides crashes, leaks, hangs and
// undefined behaviour, it checks what must hold for any input:
//   - a read that fails leaves a document that held a net exactly as it was
//     (the first input byte chooses whether the document starts empty or
//     holds a small net), and never leaves the update lock set;
//   - a net that was read can be written, unless one of its formulas cannot
//     be evaluated any more (a formula read early may refer to one read
//     later); what was written reads again without error and writes the very
//     same text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "formula/ParserError.h"
#include "host/Host.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "xml/NetFile.h"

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
    return tessaly::xml::SaveNetToText(document);
  } catch (const tessaly::formula::ERxParserError&) {
  } catch (const tessaly::formula::EArithmeticError&) {
  }
  return {};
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
    tessaly::xml::LoadNetFromText(document, kSmallNet);
    before = tessaly::xml::SaveNetToText(document);
  }
  try {
    tessaly::xml::LoadNetFromText(document, text);
  } catch (const std::exception&) {
    Check(!document.UpdateLock());
    Check(startWithANet ? tessaly::xml::SaveNetToText(document) == before : document.ObjectCount() == 0);
    return 0;
  }
  Check(!document.UpdateLock());

  const std::string saved = SaveIfEvaluable(document);
  if (saved.empty()) return 0;
  TKelDesigner again(host);
  tessaly::xml::LoadNetFromText(again, saved);  // an exception here ends the run as a crash
  Check(tessaly::xml::SaveNetToText(again) == saved);
  return 0;
}
