// The reachability graph of the Kanban net for N = 1 to 4: our whole build
// (the classical construction on the live net with its bookkeeping, then the
// graph file written), beside a minimal explicit-state breadth-first
// generator over the same net as the baseline; and the behavioural analysis.
//
//   reachability_bench --write-nets=DIR   writes kanban1.pn2 ... kanban4.pn2
//                                          for the memory script and exits.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "KanbanNet.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "support/RecordingHost.h"
#include "host/Progress.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace {

namespace fs = std::filesystem;
using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr int kExpected[] = {0, 160, 4600, 58400, 454475};

fs::path GraphPath() { return fs::temp_directory_path() / ("tessaly_kanban_" + std::to_string(::getpid()) + ".rag"); }

struct OpenNet {
  explicit OpenNet(int n) {
    tessaly::model::RegisterStandardClasses();
    tessaly::model::LoadNetFromText(document, kanban::NetText(n));
  }
  RecordingHost host;
  TKelDesigner document{host};
};

void BM_KanbanBuild(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OpenNet net(n);
  tessaly::Progress progress;
  int count = 0;
  for (auto _ : state) {
    tessaly::reachability::ReachabilitySession session(net.document, progress);
    session.SetVisible(false);
    session.SetMarkingsLimit(999999);
    session.SetCurrentGraphFile(GraphPath());
    session.Build();
    count = session.Graph()->Count();
  }
  if (count != kExpected[n]) state.SkipWithError("wrong number of markings");
  state.counters["markings"] = count;
  state.counters["markings_per_s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                        benchmark::Counter::kIsRate);
  fs::remove(GraphPath());
}
BENCHMARK(BM_KanbanBuild)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The baseline: integer markings, a hash map from marking to index, edges
// kept in memory, breadth-first.
void BM_KanbanBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto transitions = kanban::Transitions();
  std::size_t count = 0;
  for (auto _ : state) {
    std::vector<std::string> markings;
    std::unordered_map<std::string, int> index;
    std::vector<std::pair<int, int>> edges;  // (target, transition) per explored marking, in order
    std::string m0(16, '\0');
    for (int c = 1; c <= 4; ++c) m0[static_cast<std::size_t>(kanban::Kanban(c) - 1)] = static_cast<char>(n);
    markings.push_back(m0);
    index.emplace(m0, 0);
    for (std::size_t k = 0; k < markings.size(); ++k) {
      for (std::size_t t = 0; t < transitions.size(); ++t) {
        const std::string& from = markings[k];
        bool enabled = true;
        for (int p : transitions[t].inputs) enabled = enabled && from[static_cast<std::size_t>(p - 1)] > 0;
        if (!enabled) continue;
        std::string next = from;
        for (int p : transitions[t].inputs) --next[static_cast<std::size_t>(p - 1)];
        for (int p : transitions[t].outputs) ++next[static_cast<std::size_t>(p - 1)];
        const auto [entry, added] = index.emplace(next, static_cast<int>(markings.size()));
        if (added) markings.push_back(std::move(next));
        edges.emplace_back(entry->second, static_cast<int>(t));
      }
    }
    count = markings.size();
    benchmark::DoNotOptimize(edges.data());
  }
  if (count != static_cast<std::size_t>(kExpected[n])) state.SkipWithError("wrong number of markings");
  state.counters["markings"] = static_cast<double>(count);
  state.counters["markings_per_s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KanbanBaseline)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

void BM_KanbanBehaviouralAnalysis(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OpenNet net(n);
  tessaly::Progress progress;
  tessaly::reachability::ReachabilitySession session(net.document, progress);
  session.SetVisible(false);
  session.SetMarkingsLimit(999999);
  session.SetCurrentGraphFile(GraphPath());
  session.Build();
  for (auto _ : state) session.Analyse();
  if (session.PropertyLines().empty()) state.SkipWithError("no properties");
  fs::remove(GraphPath());
}
BENCHMARK(BM_KanbanBehaviouralAnalysis)->DenseRange(3, 4)->Unit(benchmark::kMillisecond);

bool WriteNets(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--write-nets=", 13) != 0) continue;
    const fs::path folder = argv[i] + 13;
    fs::create_directories(folder);
    for (int n = 1; n <= 4; ++n) {
      std::ofstream(folder / ("kanban" + std::to_string(n) + ".pn2"), std::ios::binary) << kanban::NetText(n);
    }
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (WriteNets(argc, argv)) return 0;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
