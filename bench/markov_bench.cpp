// The Markov solvers on the Kanban chain (every rate 1.0): Gauss on N = 2
// (4,600 markings), Seidel on N = 3 (58,400) at the default settings, and the
// transient solution of N = 2 with K = 500 at 10 time points from 0 to 100.
// The chain is made here by a breadth-first search over the net of
// KanbanNet.h, apart from the reachability build.
//
//   markov_bench --export-system=FILE [--kanban=N]   writes the augmented
//       system of Kanban N (2 unless given; Matrix Market coordinates,
//       right-hand side e_(N-1)) and our answer beside it (FILE.answer):
//       Gauss for N <= 2 (best of 5), the Seidel run (Seidel, then BiCGSTAB)
//       beyond, where the factors would not fit. Prints the processor
//       seconds of the solve and the peak memory; scipy_steady.py solves the
//       same system.
//   markov_bench --peak-memory=N        runs Seidel on N alone and prints the
//       process's peak resident set (getrusage) before and after.
//   markov_bench --transient-memory=N   the same for the transient solution
//       (10 time points, K = 500); N = 4 has 454,475 markings.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "KanbanChain.h"
#include "analysis/performance/MarkovChain.h"
#include "host/Progress.h"

namespace {

using namespace tessaly::performance;

constexpr int kExpected[] = {0, 160, 4600, 58400, 454475};

const Generator& Kanban(int n) {
  static std::map<int, Generator> made;
  auto it = made.find(n);
  if (it == made.end()) it = made.emplace(n, kanban::MarkovGenerator(n)).first;
  return it->second;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

const char* Name(SolveOutcome outcome) {
  switch (outcome) {
    case SolveOutcome::Solved: return "Solved";
    case SolveOutcome::Stopped: return "Stopped";
    case SolveOutcome::ZeroPivot: return "ZeroPivot";
    case SolveOutcome::Rejected: return "Rejected";
    case SolveOutcome::OutOfMemory: return "OutOfMemory";
  }
  return "?";
}

void BM_GaussKanban(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Generator& q = Kanban(n);
  tessaly::Progress progress;
  std::vector<double> pi;
  SolveOutcome outcome{};
  for (auto _ : state) outcome = SolveGauss(q, pi, progress);
  if (q.size != kExpected[n]) state.SkipWithError("wrong number of markings");
  // N = 3 needs about 2.4 GB of factors: the time shown is that of the refusal.
  if (outcome != SolveOutcome::Solved && outcome != SolveOutcome::OutOfMemory) state.SkipWithError(Name(outcome));
  state.SetLabel(Name(outcome));
  state.counters["markings"] = q.size;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_GaussKanban)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_SeidelKanban(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Generator& q = Kanban(n);
  tessaly::Progress progress;
  std::vector<double> pi;
  SolveOutcome outcome{};
  for (auto _ : state) outcome = SolveSeidel(q, SeidelSettings{}, pi, progress);
  if (q.size != kExpected[n]) state.SkipWithError("wrong number of markings");
  state.SetLabel(Name(outcome));
  state.counters["markings"] = q.size;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_SeidelKanban)->DenseRange(2, 3)->Unit(benchmark::kMillisecond);

void BM_TransientKanban(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Generator& q = Kanban(n);
  tessaly::Progress progress;
  std::vector<double> times;
  for (int j = 0; j < 10; ++j) times.push_back(100.0 * j / 9);
  TransientDistributions distributions;
  double sum = 0;
  for (auto _ : state) {
    const UniformizedChain chain = Uniformize(q, 1.0);
    SolveTransient(chain, 500, times, distributions, progress);
    sum = 0;
    for (double v : distributions.Probabilities(times.size() - 1)) sum += v;
  }
  state.counters["markings"] = q.size;
  state.counters["sum_at_100"] = sum;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_TransientKanban)->Arg(2)->Unit(benchmark::kMillisecond);

// What the steady-state run answers with Seidel chosen: Seidel, then
// BiCGSTAB when Seidel is rejected.
SolveOutcome SolveAsSeidelRun(const Generator& q, std::vector<double>& pi, tessaly::Progress& progress) {
  const SeidelSettings settings;
  std::vector<double> seidelIterate;
  const SolveOutcome outcome = SolveSeidel(q, settings, pi, progress, &seidelIterate);
  if (outcome != SolveOutcome::Rejected) return outcome;
  return SolveKrylov(q, settings.precision, pi, progress, &seidelIterate);
}

double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int ExportSystem(const std::string& file, int n) {
  const Generator& q = Kanban(n);
  const int size = q.size;
  std::ofstream out(file);
  // The augmented system: row r < N-1 is column r of Q, the last row all ones.
  std::vector<std::vector<std::pair<int, double>>> rows(static_cast<std::size_t>(size));
  for (int m = 0; m < size; ++m) {
    if (m != size - 1) rows[m].emplace_back(m, q.diagonal[m]);
    for (std::int64_t p = q.offDiagonal.rowStart[m]; p < q.offDiagonal.rowStart[m + 1]; ++p)
      if (q.offDiagonal.column[p] != size - 1) rows[q.offDiagonal.column[p]].emplace_back(m, q.offDiagonal.value[p]);
  }
  for (int c = 0; c < size; ++c) rows[size - 1].emplace_back(c, 1.0);
  std::size_t entries = 0;
  for (const auto& row : rows) entries += row.size();
  out << "%%MatrixMarket matrix coordinate real general\n" << size << ' ' << size << ' ' << entries << '\n';
  char line[96];
  for (int r = 0; r < size; ++r) {
    for (auto [c, v] : rows[r]) {
      std::snprintf(line, sizeof line, "%d %d %.17g\n", r + 1, c + 1, v);
      out << line;
    }
  }
  rows.clear();
  rows.shrink_to_fit();
  // Gauss where its factors fit (N <= 2), else the Seidel run's answer.
  const bool gauss = n <= 2;
  tessaly::Progress progress;
  std::vector<double> pi;
  double best = 1e300;
  const int runs = gauss ? 5 : 1;
  for (int run = 0; run < runs; ++run) {
    const double start = ProcessorSeconds();
    const SolveOutcome outcome = gauss ? SolveGauss(q, pi, progress) : SolveAsSeidelRun(q, pi, progress);
    const double seconds = ProcessorSeconds() - start;
    if (outcome != SolveOutcome::Solved) {
      std::printf("%s failed: %s\n", gauss ? "gauss" : "seidel run", Name(outcome));
      return 1;
    }
    best = std::min(best, seconds);
  }
  std::ofstream answer(file + ".answer");
  for (double v : pi) {
    std::snprintf(line, sizeof line, "%.17g\n", v);
    answer << line;
  }
  std::printf("markings %d\nmethod %s\nsolve_seconds %.6f\npeak_MB %.1f\n", size, gauss ? "Gauss" : "Seidel->BiCGSTAB",
              best, PeakMegabytes());
  return 0;
}

// What the process holds now, in megabytes.
double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The transient solution's memory against that of the chain it solves: what
// the process holds once the generator and the uniformized chain are made,
// then its peak after ten time points with K = 500 (the window's defaults).
int TransientPeakMemory(int n) {
  const Generator& q = Kanban(n);
  const UniformizedChain chain = Uniformize(q, 1.0);
  malloc_trim(0);  // what the breadth-first search freed is not the chain's
  const double chainResident = ResidentMegabytes();
  std::printf("markings %d, held with the chain and P: %.1f MB\n", q.size, chainResident);
  tessaly::Progress progress;
  std::vector<double> times;
  for (int j = 0; j < 10; ++j) times.push_back(100.0 * j / 9);
  TransientDistributions distributions;
  const auto start = std::chrono::steady_clock::now();
  SolveTransient(chain, 500, times, distributions, progress);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double sum = 0;
  for (double v : distributions.Probabilities(0)) sum += v;
  const double peak = PeakMegabytes();
  std::printf("transient: 10 times, K = 500 in %.3f s (sum at t = 0: %.6f), peak: %.1f MB (%.1f MB above the chain)\n",
              seconds, sum, peak, peak - chainResident);
  return 0;
}

int PeakMemory(int n) {
  const Generator& q = Kanban(n);
  std::printf("markings %d, peak after building the chain: %.1f MB\n", q.size, PeakMegabytes());
  tessaly::Progress progress;
  std::vector<double> pi;
  const auto start = std::chrono::steady_clock::now();
  const SolveOutcome outcome = SolveSeidel(q, SeidelSettings{}, pi, progress);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("seidel: %s in %.3f s, peak after solving: %.1f MB\n", Name(outcome), seconds, PeakMegabytes());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int kanban = 2;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--kanban=", 9) == 0) kanban = std::atoi(argv[i] + 9);
  if (kanban < 1 || kanban > 4) {
    std::fprintf(stderr, "--kanban is 1 to 4\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--export-system=", 16) == 0) return ExportSystem(argv[i] + 16, kanban);
    if (std::strncmp(argv[i], "--peak-memory=", 14) == 0) return PeakMemory(std::atoi(argv[i] + 14));
    if (std::strncmp(argv[i], "--transient-memory=", 19) == 0) return TransientPeakMemory(std::atoi(argv[i] + 19));
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
