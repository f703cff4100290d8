// Gauss-Seidel on the augmented system of the Gauss solver (balance
// equations of markings 0..N-2, the normalisation last), in compressed rows:
// the iteration matrix -A[i][j] / A[i][i] with constants b[i] / A[i][i], and
// the residual matrix A with constants b. The normalisation row is dense
// (N entries), every other row has the in-arcs of its marking.

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/SymmetricPattern.h"
#include "host/Progress.h"

namespace tessaly::performance {
namespace {

struct RowsWithConstants {
  CompressedRows rows;
  std::vector<double> constant;
};

}  // namespace

SolveOutcome SolveSeidel(const Generator& q, const SeidelSettings& settings, std::vector<double>& probabilities,
                         Progress& progress) {
  const int size = q.size;
  if (size <= 0) return SolveOutcome::Rejected;
  const int last = size - 1;

  // Row i of A (i < N-1) is column i of Q: the rates into marking i, and its
  // own diagonal. A zero diagonal (a marking without rates) has no update:
  // Gauss takes over and finds the zero pivot.
  for (int i = 0; i < last; ++i)
    if (q.diagonal[i] == 0 || !std::isfinite(q.diagonal[i])) return SolveOutcome::Rejected;

  const CompressedRows into = Transpose(q.offDiagonal);
  RowsWithConstants iteration, residual;
  iteration.constant.resize(static_cast<std::size_t>(size));
  residual.constant.resize(static_cast<std::size_t>(size));
  for (int i = 0; i < last; ++i) {
    const double diagonal = q.diagonal[i];
    bool diagonalPlaced = false;
    auto placeDiagonal = [&] {
      residual.rows.Add(i, diagonal);
      diagonalPlaced = true;
    };
    for (std::int64_t p = into.rowStart[i]; p < into.rowStart[i + 1]; ++p) {
      const int c = into.column[p];
      const double v = into.value[p];
      if (c == i || v == 0) continue;
      if (!diagonalPlaced && c > i) placeDiagonal();
      residual.rows.Add(c, v);
      iteration.rows.Add(c, -v / diagonal);
    }
    if (!diagonalPlaced) placeDiagonal();
    residual.rows.EndRow();
    iteration.rows.EndRow();
    residual.constant[i] = 0;
    iteration.constant[i] = 0;  // b[i] / A[i][i] with b[i] = 0
  }
  // The normalisation: all ones, right-hand side 1.
  for (int c = 0; c < size; ++c) {
    residual.rows.Add(c, 1.0);
    if (c != last) iteration.rows.Add(c, -1.0);
  }
  residual.rows.EndRow();
  iteration.rows.EndRow();
  residual.constant[last] = 1.0;
  iteration.constant[last] = 1.0;

  auto rowSum = [](const CompressedRows& m, int i, const std::vector<double>& x) {
    double sum = 0;
    for (std::int64_t p = m.rowStart[i]; p < m.rowStart[i + 1]; ++p) sum += m.value[p] * x[m.column[p]];
    return sum;
  };
  auto residualNorm = [&](const std::vector<double>& x) {
    double r = 0;
    for (int i = 0; i < size; ++i) {
      const double d = std::fabs(rowSum(residual.rows, i, x) - residual.constant[i]);
      if (!(d <= r)) r = d;  // a NaN stays
    }
    return r;
  };

  const long long sweeps = std::max(settings.sweeps, 0LL);
  const long long budget = sweeps > std::numeric_limits<long long>::max() / size
                               ? std::numeric_limits<long long>::max() - 1
                               : static_cast<long long>(size) * sweeps;
  std::vector<double> x(static_cast<std::size_t>(size), 0.0);
  bool successful = true;
  for (int s = 0;; ++s) {
    if (s > 0) x[s - 1] = 0;
    x[s] = 0.3;
    long long j = 0;
    double r = 0;
    do {
      successful = true;
      const int i = static_cast<int>(j % size);
      x[i] = iteration.constant[i] + rowSum(iteration.rows, i, x);
      if (j == 1 || i == 0) r = residualNorm(x);
      ++j;
      // A residual that is not a number has diverged as surely as one above 1.
      if (j > 1 && !(r < 1.0)) {
        successful = false;
        break;
      }
      if (r < settings.precision) break;
      if (i == last) {
        progress.ProcessEvents();
        if (progress.StopRequested()) return SolveOutcome::Stopped;
      }
    } while (j <= budget);
    if (j > budget) break;
    if (successful || s + 1 > size - 1) break;
  }
  if (!successful) return SolveOutcome::Rejected;
  double sum = 0;
  for (double v : x) sum += v;
  if (!std::isfinite(sum) || std::lround(sum) != 1) return SolveOutcome::Rejected;
  probabilities = std::move(x);
  return SolveOutcome::Solved;
}

}  // namespace tessaly::performance
