// Gauss elimination of the augmented system without an N x N matrix.
//
// The system is A x = e_(N-1): rows 0..N-2 are the balance equations (B, the
// leading block, is Q^T without its last row and column), the last row is all
// ones. Written in blocks
//
//     A = | B    c |  = | L    0 | | U  u     |
//         | 1^T  1 |    | w^T  1 | | 0  delta |
//
// with B = L U, L u = c, w^T U = 1^T and delta = 1 - w^T u, which is the
// dense elimination in the same order, so it gives the same answers to
// rounding. Since the right-hand side is e_(N-1), the forward pass leaves it
// as it is: x_(N-1) = 1 / delta, then U x_B = -u x_(N-1) row by row.
//
// B is eliminated in a fill-reducing order of its markings (nested
// dissection of the pattern of B + B^T) without pivoting. That is safe:
// for an irreducible chain every proper principal submatrix of Q^T is
// nonsingular and its columns are diagonally dominant, so no pivot vanishes
// and none needs to be exchanged; where the dense algorithm meets a zero
// pivot (a set of markings that cannot be left, a marking without rates),
// this one meets it too, and says so.

#include <cmath>
#include <new>

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/NestedDissection.h"
#include "analysis/performance/SparseLU.h"
#include "analysis/performance/SymmetricPattern.h"
#include "host/Progress.h"

namespace tessaly::performance {
namespace {

// delta is 1 / x_(N-1), at least 1 for a chain that has an answer.
constexpr double kLastPivotTolerance = 1e-14;

SolveOutcome Solve(const Generator& q, std::vector<double>& probabilities, Progress& progress,
                   std::size_t memoryBudget) {
  const int size = q.size;
  const int n = size - 1;  // the balance equations that stay

  // B by rows is Q by columns, B by columns is Q by rows.
  const CompressedRows qColumns = Transpose(q.offDiagonal);
  SparseLUFactors f;
  switch (FactorWithoutPivoting(qColumns, q.offDiagonal, q.diagonal, n,
                                NestedDissectionOrder(SymmetrizedLeading(q.offDiagonal, n)), memoryBudget, progress,
                                f)) {
    case FactorOutcome::Factored:
      break;
    case FactorOutcome::ZeroPivot:
      return SolveOutcome::ZeroPivot;
    case FactorOutcome::OutOfMemory:
      return SolveOutcome::OutOfMemory;
    case FactorOutcome::Stopped:
      return SolveOutcome::Stopped;
  }

  // u = L^-1 c, c[j] = A[j][N-1] = Q[N-1][j].
  std::vector<double> u(static_cast<std::size_t>(n), 0.0);
  for (std::int64_t p = q.offDiagonal.rowStart[n]; p < q.offDiagonal.rowStart[n + 1]; ++p)
    if (const int c = q.offDiagonal.column[p]; c < n) u[f.position[c]] += q.offDiagonal.value[p];
  for (int j = 0; j < n; ++j) {
    if (u[j] == 0) continue;
    for (std::int64_t p = f.start[j]; p < f.start[j + 1]; ++p) u[f.index[p]] -= f.lower[p] * u[j];
  }
  // w^T = 1^T U^-1, then delta.
  std::vector<double> w(static_cast<std::size_t>(n), 1.0);
  double delta = 1.0;
  for (int j = 0; j < n; ++j) {
    w[j] /= f.pivot[j];
    for (std::int64_t p = f.start[j]; p < f.start[j + 1]; ++p) w[f.index[p]] -= f.upper[p] * w[j];
    delta -= w[j] * u[j];
  }
  w = {};
  if (!std::isfinite(delta) || !(std::fabs(delta) > kLastPivotTolerance)) return SolveOutcome::ZeroPivot;

  progress.SetStatus(kGaussPhase2Status);
  auto rowReached = [&](int p) {
    progress.SetGauge(static_cast<int>(std::lround((size + 1.0 - p) * 100.0 / (size + 1.0))));
    progress.ProcessEvents();
    return !progress.StopRequested();
  };
  if (!rowReached(n)) return SolveOutcome::Stopped;
  const double last = 1.0 / delta;
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int p = n - 1; p >= 0; --p) {
    if (!rowReached(p)) return SolveOutcome::Stopped;
    double sum = -u[p] * last;
    for (std::int64_t e = f.start[p]; e < f.start[p + 1]; ++e) sum -= f.upper[e] * x[f.index[e]];
    x[p] = sum / f.pivot[p];
  }

  std::vector<double> result(static_cast<std::size_t>(size));
  result[n] = last;
  for (int p = 0; p < n; ++p) result[f.order[p]] = x[p];
  for (double v : result)
    if (!std::isfinite(v)) return SolveOutcome::ZeroPivot;
  probabilities = std::move(result);
  return SolveOutcome::Solved;
}

}  // namespace

SolveOutcome SolveGauss(const Generator& q, std::vector<double>& probabilities, Progress& progress,
                        std::size_t memoryBudget) {
  progress.SetGauge(100);
  progress.SetStatus(kGaussPhase1Status);
  if (q.size <= 0) {
    probabilities.clear();
    return SolveOutcome::Solved;
  }
  try {
    return Solve(q, probabilities, progress, memoryBudget);
  } catch (const std::bad_alloc&) {
    return SolveOutcome::OutOfMemory;
  }
}

}  // namespace tessaly::performance
