// BiCGSTAB with an incomplete LU preconditioner (IncompleteLU.h), for the chains that
// Gauss-Seidel does not bring to the precision and whose elimination would
// not fit in memory.
//
// The augmented system's normalisation row is dense: it would fill the
// incomplete factors and slow the iteration. So the balance equations of
// markings 0..N-2 are solved with x_(N-1) held at 1, B y = -c (B is Q^T
// without its last row and column, c the rates out of the last marking into
// the others), and y is scaled to sum 1 afterwards. For an irreducible chain
// B is nonsingular with diagonally dominant columns, which is what an
// incomplete factorisation wants. The scaled vector solves the augmented
// system; it is accepted only when that system's residual, measured as Seidel
// measures it, is below the precision asked for.

#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCore>
#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/performance/IncompleteLU.h"
#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/SymmetricPattern.h"
#include "host/Progress.h"

namespace tessaly::performance {
namespace {

using RowMatrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;

// The iteration stops at a relative residual of B y = -c well below what the
// precision test asks of the probabilities: four orders of magnitude below
// the precision, within these bounds. Each order costs a few iterations of a
// pass over the matrix and its factors.
constexpr double kTightestTolerance = 1e-13, kLoosestTolerance = 1e-10, kToleranceMargin = 1e-4;
double RelativeTolerance(double precision) {
  return std::clamp(precision * kToleranceMargin, kTightestTolerance, kLoosestTolerance);
}
constexpr int kMaximumIterations = 2000;

struct BalanceSystem {
  RowMatrix b;
  Eigen::VectorXd rhs;
};

BalanceSystem MakeBalanceSystem(const Generator& q, const CompressedRows& into) {
  const int n = q.size - 1;
  BalanceSystem s{RowMatrix(n, n), Eigen::VectorXd::Zero(n)};
  Eigen::VectorXi entries(n);
  for (int i = 0; i < n; ++i) entries[i] = static_cast<int>(into.rowStart[i + 1] - into.rowStart[i]) + 1;
  s.b.reserve(entries);
  for (int i = 0; i < n; ++i) {
    s.b.insert(i, i) = q.diagonal[i];
    for (std::int64_t p = into.rowStart[i]; p < into.rowStart[i + 1]; ++p) {
      const int c = into.column[p];
      if (c < n) {
        s.b.insert(i, c) = into.value[p];
      } else {
        s.rhs[i] -= into.value[p];
      }
    }
  }
  s.b.makeCompressed();
  return s;
}

// max over the balance rows 0..N-2 of |(Q^T x)_i|, and |sum x - 1|: the
// residual of the augmented system.
double AugmentedResidual(const Generator& q, const CompressedRows& into, const std::vector<double>& x) {
  double residual = 0, sum = 0;
  for (int i = 0; i + 1 < q.size; ++i) {
    double row = q.diagonal[i] * x[i];
    for (std::int64_t p = into.rowStart[i]; p < into.rowStart[i + 1]; ++p) row += into.value[p] * x[into.column[p]];
    residual = std::max(residual, std::fabs(row));
  }
  for (double v : x) sum += v;
  return std::max(residual, std::fabs(sum - 1.0));
}

// y = x_0..x_(N-2) times the factor that fits B y = rhs best (least
// squares along x), so that a start whose mass sits wrongly on the last
// marking, as Seidel's normalisation leaves it, is not taken at its scale;
// empty when x gives nothing to scale.
Eigen::VectorXd ScaledGuess(const BalanceSystem& s, const std::vector<double>& x) {
  const auto n = s.b.rows();
  if (static_cast<Eigen::Index>(x.size()) != n + 1) return {};
  const Eigen::VectorXd y = Eigen::Map<const Eigen::VectorXd>(x.data(), n);
  const Eigen::VectorXd by = s.b * y;
  const double fit = by.squaredNorm();
  const double factor = fit > 0 ? by.dot(s.rhs) / fit : 0.0;
  if (!std::isfinite(factor) || !(factor > 0) || !y.allFinite()) return {};
  return factor * y;
}

SolveOutcome Solve(const Generator& q, double precision, std::vector<double>& probabilities, Progress& progress,
                   const std::vector<double>* start) {
  const int n = q.size - 1;
  for (int i = 0; i < n; ++i)
    if (q.diagonal[i] == 0 || !std::isfinite(q.diagonal[i])) return SolveOutcome::Rejected;
  const CompressedRows into = Transpose(q.offDiagonal);
  const BalanceSystem system = MakeBalanceSystem(q, into);

  Eigen::BiCGSTAB<RowMatrix, IncompleteLU> solver;
  solver.setTolerance(RelativeTolerance(precision));
  solver.setMaxIterations(kMaximumIterations);
  solver.compute(system.b);
  if (solver.info() != Eigen::Success) return SolveOutcome::Rejected;
  progress.ProcessEvents();
  if (progress.StopRequested()) return SolveOutcome::Stopped;
  // In one call: resuming from a guess would restart the Krylov space each
  // time and stall the convergence.
  // Short of its own tolerance the iteration may still be within the
  // precision: the residual test below decides.
  const Eigen::VectorXd guess = start ? ScaledGuess(system, *start) : Eigen::VectorXd();
  Eigen::VectorXd y;
  if (guess.size() > 0) {
    y = solver.solveWithGuess(system.rhs, guess);
  } else {
    y = solver.solve(system.rhs);
  }
  if (solver.info() != Eigen::Success && solver.info() != Eigen::NoConvergence) return SolveOutcome::Rejected;
  progress.ProcessEvents();
  if (progress.StopRequested()) return SolveOutcome::Stopped;

  double sum = 1.0;  // x_(N-1)
  for (int i = 0; i < n; ++i) sum += y[i];
  if (!std::isfinite(sum) || sum == 0) return SolveOutcome::Rejected;
  std::vector<double> x(static_cast<std::size_t>(q.size));
  for (int i = 0; i < n; ++i) x[i] = y[i] / sum;
  x[n] = 1.0 / sum;
  if (!(AugmentedResidual(q, into, x) < precision)) return SolveOutcome::Rejected;
  probabilities = std::move(x);
  return SolveOutcome::Solved;
}

}  // namespace

SolveOutcome SolveKrylov(const Generator& q, double precision, std::vector<double>& probabilities,
                         Progress& progress, const std::vector<double>* start) {
  progress.SetStatus(kKrylovStatus);
  if (q.size <= 0) return SolveOutcome::Rejected;
  if (q.size == 1) {
    probabilities.assign(1, 1.0);
    return SolveOutcome::Solved;
  }
  try {
    return Solve(q, precision, probabilities, progress, start);
  } catch (const std::bad_alloc&) {
    return SolveOutcome::OutOfMemory;
  }
}

}  // namespace tessaly::performance
