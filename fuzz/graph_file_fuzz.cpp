// Reads arbitrary bytes as a reachability graph file for the performance
// analysis. Besides crashes, leaks, hangs and undefined behaviour, it checks
// that a graph that was read gives a generator whose rows are well formed,
// and that a steady-state solution, when one is found, is a distribution.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/MarkovChain.h"
#include "support/RecordingHost.h"
#include "host/Progress.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace {

using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr const char* kNet =
    "<object class=\"TclsNodeDiscrete\" name=\"p1\" size=\"osNormal\" markers=\"1\" />"
    "<object class=\"TclsNodeDiscrete\" name=\"p2\" size=\"osNormal\" markers=\"0\" />"
    "<object class=\"TclsTransTimed\" name=\"t1\" size=\"osNormal\">"
    "<rate formula=\"RefV*2\" Value_Reference=\"1\" Value_Actual=\"2\" /></object>"
    "<object class=\"TclsTransInstant\" name=\"t2\" size=\"osNormal\" />";

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool registered = (tessaly::model::RegisterStandardClasses(), true);
  (void)registered;
  RecordingHost host;
  TKelDesigner document(host);
  tessaly::model::LoadNetFromText(document, kNet);
  const bool absorbing = (data[0] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  tessaly::performance::CalcEngine engine(document);
  tessaly::performance::MarkovGraph& graph = engine.Graph();
  try {
    tessaly::performance::LoadGraphText(text, document, absorbing, graph);
  } catch (const std::exception&) {
    return 0;  // a refused file says why; nothing else is checked
  }
  if (graph.Markings() == 0 || graph.Markings() > 300) return 0;
  try {
    engine.BuildGenerator();
  } catch (const std::exception&) {
    return 0;  // a formula error while rating an arc
  }
  const tessaly::performance::Generator& q = engine.Q();
  Check(q.size == graph.Markings());
  Check(static_cast<int>(q.offDiagonal.rowStart.size()) == q.size + 1);
  for (int m = 0; m < q.size; ++m) {
    for (auto k = q.offDiagonal.rowStart[m]; k < q.offDiagonal.rowStart[m + 1]; ++k) {
      Check(q.offDiagonal.column[k] >= 0 && q.offDiagonal.column[k] < q.size && q.offDiagonal.column[k] != m);
    }
  }
  tessaly::Progress progress;
  std::vector<double> pi;
  if (tessaly::performance::SolveGauss(q, pi, progress) == tessaly::performance::SolveOutcome::Solved) {
    double sum = 0;
    for (double p : pi) {
      Check(std::isfinite(p));
      sum += p;
    }
    Check(std::fabs(sum - 1) < 1e-6);
  }
  return 0;
}
