// Structural analysis: opening the window (the matrices built from the net)
// and "Calculate" (both eliminations and the property lines), on the Kanban
// net (16 places, 16 transitions) and on a ring of 25 two-place cells (50
// places, 75 transitions: in each cell a part is worked, sent back, or
// handed to the next cell).

#include <benchmark/benchmark.h>

#include <string>

#include "KanbanNet.h"
#include "analysis/invariants/InvariantsSession.h"
#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace {

using tessaly::RecordingHost;
using tessaly::invariants::InvariantsSession;
using tessaly::invariants::kTabPInvariants;
using tessaly::invariants::kTabTInvariants;
using tessaly::model::TKelDesigner;

std::string Formula(const std::string& element) {
  return "  <" + element + " formula=\"RefV\" Value_Reference=\"1\" Value_Actual=\"1\" />\r\n";
}

// Cell k has places a<k> (waiting, one token) and b<k> (in work); w<k> takes
// a part from a<k> into work, r<k> sends it back, s<k> hands it on to the
// next cell's a.
std::string RingText(int cells) {
  std::string text;
  for (int k = 1; k <= cells; ++k) {
    for (const char* kind : {"a", "b"}) {
      const std::string name = kind + std::to_string(k);
      text += "<object class=\"TclsNodeDiscrete\" name=\"" + name + "\" left=\"" + std::to_string(60 * k) +
              "\" top=\"60\" group=\"\" name=\"" + name + "\" size=\"osNormal\" capacity=\"9999\" markers=\"" +
              (kind[0] == 'a' ? "1" : "0") + "\">\r\n" + Formula("cost") + "</object>\r\n";
    }
  }
  int arc = 0;
  auto addArc = [&](const std::string& from, const std::string& to) {
    const std::string name = "L" + std::to_string(++arc);
    text += "<object class=\"TclsLinkNormal\" name=\"" + name + "\" group=\"\" name=\"" + name + "\" src=\"" + from +
            "\" dst=\"" + to + "\">\r\n" + Formula("weight") + "</object>\r\n";
  };
  for (int k = 1; k <= cells; ++k) {
    const std::string a = "a" + std::to_string(k), b = "b" + std::to_string(k);
    const std::string next = "a" + std::to_string(k % cells + 1);
    for (const char* kind : {"w", "r", "s"}) {
      const std::string name = kind + std::to_string(k);
      text += "<object class=\"TclsTransTimed\" name=\"" + name + "\" left=\"" + std::to_string(60 * k) +
              "\" top=\"200\" group=\"\" size=\"osNormal\" angle=\"0\">\r\n" + Formula("guard") +
              Formula("priority") + Formula("rate") + Formula("delay") + Formula("reward") + "</object>\r\n";
    }
    addArc(a, "w" + std::to_string(k));
    addArc("w" + std::to_string(k), b);
    addArc(b, "r" + std::to_string(k));
    addArc("r" + std::to_string(k), a);
    addArc(b, "s" + std::to_string(k));
    addArc("s" + std::to_string(k), next);
  }
  return text;
}

struct OpenNet {
  explicit OpenNet(const std::string& text) {
    tessaly::model::RegisterStandardClasses();
    tessaly::model::LoadNetFromText(document, text);
  }
  RecordingHost host;
  TKelDesigner document{host};
};

void Calculate(benchmark::State& state, const std::string& text) {
  OpenNet net(text);
  int pRows = 0, tRows = 0;
  for (auto _ : state) {
    InvariantsSession session(net.document);
    session.Calculate();
    pRows = session.Matrix(kTabPInvariants).Rows();
    tRows = session.Matrix(kTabTInvariants).Rows();
    benchmark::DoNotOptimize(session.PropertyLines().data());
  }
  state.counters["P_invariants"] = pRows;
  state.counters["T_invariants"] = tRows;
}

void BM_KanbanCalculate(benchmark::State& state) { Calculate(state, kanban::NetText(1)); }
BENCHMARK(BM_KanbanCalculate)->Unit(benchmark::kMicrosecond);

void BM_RingCalculate(benchmark::State& state) { Calculate(state, RingText(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_RingCalculate)->Arg(25)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
