// Our sparse elimination (SolveGauss) against SuiteSparse's UMFPACK on the
// augmented system of the Kanban chain, one solver and one N per run so that
// the peak memory is that solver's own:
//
//   gauss_umfpack_bench ours|umfpack N [budget MB for ours]
//
// prints the markings, the best processor time of three solves (ordering and
// factorisation included; processor time, since the machine is shared), the
// process's peak resident set, and the largest
// difference from the other solver's answer when FILE.answer of a previous
// run is given as a fourth argument (written as N.ours / N.umfpack here).

#include <suitesparse/umfpack.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "KanbanChain.h"
#include "analysis/performance/MarkovChain.h"
#include "host/Progress.h"

namespace {

using tessaly::performance::Generator;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The augmented system in compressed columns: column c holds Q[c][r] for the
// balance rows r < N-1 (the diagonal included) and 1 in the normalisation row.
struct Columns {
  std::vector<int> start{0}, row;
  std::vector<double> value;
};

Columns AugmentedColumns(const Generator& q) {
  const int last = q.size - 1;
  Columns a;
  for (int c = 0; c < q.size; ++c) {
    bool diagonalPlaced = c == last;
    for (std::int64_t p = q.offDiagonal.rowStart[c]; p < q.offDiagonal.rowStart[c + 1]; ++p) {
      const int r = q.offDiagonal.column[p];
      if (r == last) continue;
      if (!diagonalPlaced && r > c) {
        a.row.push_back(c);
        a.value.push_back(q.diagonal[c]);
        diagonalPlaced = true;
      }
      a.row.push_back(r);
      a.value.push_back(q.offDiagonal.value[p]);
    }
    if (!diagonalPlaced) {
      a.row.push_back(c);
      a.value.push_back(q.diagonal[c]);
    }
    a.row.push_back(last);
    a.value.push_back(1.0);
    a.start.push_back(static_cast<int>(a.row.size()));
  }
  return a;
}

bool SolveUmfpack(const Generator& q, std::vector<double>& x) {
  const Columns a = AugmentedColumns(q);
  std::vector<double> b(static_cast<std::size_t>(q.size), 0.0);
  b.back() = 1.0;
  x.assign(b.size(), 0.0);
  void* symbolic = nullptr;
  void* numeric = nullptr;
  double info[UMFPACK_INFO];
  int status = umfpack_di_symbolic(q.size, q.size, a.start.data(), a.row.data(), a.value.data(), &symbolic, nullptr, info);
  if (status == UMFPACK_OK)
    status = umfpack_di_numeric(a.start.data(), a.row.data(), a.value.data(), symbolic, &numeric, nullptr, info);
  if (status == UMFPACK_OK)
    status = umfpack_di_solve(UMFPACK_A, a.start.data(), a.row.data(), a.value.data(), x.data(), b.data(), numeric,
                              nullptr, info);
  umfpack_di_free_symbolic(&symbolic);
  umfpack_di_free_numeric(&numeric);
  if (status != UMFPACK_OK) std::printf("umfpack status %d\n", status);
  return status == UMFPACK_OK;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gauss_umfpack_bench ours|umfpack N [budget MB] [other.answer]\n");
    return 2;
  }
  const bool ours = std::strcmp(argv[1], "ours") == 0;
  const int n = std::atoi(argv[2]);
  const std::size_t budget =
      argc > 3 ? std::size_t{1000} * 1000 * std::strtoull(argv[3], nullptr, 10) : tessaly::performance::kGaussMemoryBudget;
  const Generator q = kanban::MarkovGenerator(n);
  std::printf("markings %d, peak with the chain %.0f MB\n", q.size, PeakMegabytes());
  std::vector<double> x;
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    tessaly::Progress progress;
    const std::clock_t start = std::clock();
    bool solved = false;
    if (ours) {
      const auto outcome = tessaly::performance::SolveGauss(q, x, progress, budget);
      solved = outcome == tessaly::performance::SolveOutcome::Solved;
      if (!solved) std::printf("ours: outcome %d (4 is out of memory)\n", static_cast<int>(outcome));
    } else {
      solved = SolveUmfpack(q, x);
    }
    if (!solved) return 1;
    best = std::min(best, static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
  }
  std::printf("%s: best of 3 %.3f s of processor time, peak %.0f MB\n", argv[1], best, PeakMegabytes());
  std::ofstream answer(std::to_string(n) + "." + argv[1]);
  answer.precision(17);
  for (double v : x) answer << v << '\n';
  if (argc > 4) {
    std::ifstream other(argv[4]);
    double difference = 0, v = 0;
    for (std::size_t m = 0; m < x.size() && other >> v; ++m) difference = std::max(difference, std::fabs(v - x[m]));
    std::printf("max |difference| from %s: %.3g\n", argv[4], difference);
  }
  return 0;
}
