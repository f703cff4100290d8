// The reachability graph of the Kanban net for N = 1 to 4: our whole build
// (the classical construction on the live net with its bookkeeping, then the
// graph file written), beside a minimal explicit-state breadth-first search
// over the same net as the baseline (MinimalSearch.h); the command line's
// "reach" against that baseline in the same run; and the behavioural analysis.
//
//   reachability_bench --write-nets=DIR   writes kanban1.pn2 ... kanban6.pn2
//                                          for the memory script and exits.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "KanbanNet.h"
#include "MinimalSearch.h"
#include "ReachCommand.h"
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

constexpr int kExpected[] = {0, 160, 4600, 58400, 454475, 2546432, 11261376};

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

// The baseline alone: the minimal search of MinimalSearch.h.
void BM_KanbanBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::size_t count = 0, arcs = 0;
  for (auto _ : state) {
    const kanban::MinimalGraph graph = kanban::MinimalSearch(n);
    count = graph.Count();
    arcs = graph.arcs.size();
    benchmark::DoNotOptimize(graph.arcs.data());
  }
  if (count != static_cast<std::size_t>(kExpected[n])) state.SkipWithError("wrong number of markings");
  state.counters["markings"] = static_cast<double>(count);
  state.counters["arcs"] = static_cast<double>(arcs);
  state.counters["markings_per_s"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_KanbanBaseline)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// The processor time this process has used: unlike the wall clock, it does
// not count the time others' work on a shared machine takes from us.
std::chrono::duration<double> ProcessorTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// "tessaly-cli reach NET -o GRAPH" (the net read, the graph built and its
// file written) beside the minimal search, both timed in every iteration so
// that whatever else the machine does weighs on both alike. `ratio` is the
// command's processor time over the baseline's.
void BM_KanbanReachVersusBaseline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const fs::path net = GraphPath().replace_extension(".pn2");
  std::ofstream(net, std::ios::binary) << kanban::NetText(n);
  const std::vector<std::string> arguments{net.string(), "-o", GraphPath().string(), "--limit", "100000000"};
  std::chrono::duration<double> reach{}, baseline{};
  std::size_t count = 0;
  std::string printed;
  for (auto _ : state) {
    const auto start = ProcessorTime();
    std::ostringstream out, err;
    if (tessaly::cli::RunReach(arguments, out, err) != 0) state.SkipWithError(err.str().c_str());
    const auto middle = ProcessorTime();
    const kanban::MinimalGraph graph = kanban::MinimalSearch(n);
    const auto end = ProcessorTime();
    reach += middle - start;
    baseline += end - middle;
    count = graph.Count();
    printed = out.str();
  }
  if (count != static_cast<std::size_t>(kExpected[n]) ||
      printed != "Totally found markings number = " + std::to_string(kExpected[n]) + "\n") {
    state.SkipWithError("wrong number of markings");
  }
  const auto seconds = [&](std::chrono::duration<double> d) { return d.count() / static_cast<double>(state.iterations()); };
  state.counters["reach_s"] = seconds(reach);
  state.counters["baseline_s"] = seconds(baseline);
  state.counters["ratio"] = seconds(reach) / seconds(baseline);
  fs::remove(net);
  fs::remove(GraphPath());
}
BENCHMARK(BM_KanbanReachVersusBaseline)->DenseRange(3, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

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
    for (int n = 1; n <= 6; ++n) {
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
