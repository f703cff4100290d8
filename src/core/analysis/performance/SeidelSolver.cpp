// Gauss-Seidel on the augmented system of the Gauss solver (balance
// equations of markings 0..N-2, the normalisation last), in compressed rows:
// the iteration matrix -A[i][j] / A[i][i] with constants b[i] / A[i][i], and
// the residual matrix A. The normalisation row of the iteration is dense
// (N-1 entries), every other row has the in-arcs of its marking.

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

double RowSum(const CompressedRows& m, int i, const std::vector<double>& x) {
  double sum = 0;
  for (std::int64_t p = m.rowStart[i]; p < m.rowStart[i + 1]; ++p) sum += m.value[p] * x[m.column[p]];
  return sum;
}

// The residual R = max over rows of |A x - b|, kept up to date as x changes.
// A restart changes two components and the attempt is judged after two
// updates: recomputing every row each time would cost a pass over the matrix
// per restart, N passes when every restart diverges. Instead, a row is
// recomputed (afresh, so with the same rounding as a full pass) only when a
// component it reads has changed since the last evaluation, and R is known
// through the number of rows at or above 1 and at or above the precision,
// which is all the iteration asks of it. The normalisation row reads every
// component; its sum is carried along with compensation instead.
class ResidualTracker {
 public:
  ResidualTracker(const Generator& q, const CompressedRows& residualRows, double precision)
      : q_(q), rows_(residualRows), precision_(precision), last_(q.size - 1),
        residual_(static_cast<std::size_t>(last_), 0.0), dirty_(static_cast<std::size_t>(last_), 1) {
    x.assign(static_cast<std::size_t>(q.size), 0.0);
    // Every row is to be computed at the first evaluation.
    pending_.reserve(static_cast<std::size_t>(last_));
    for (int i = 0; i < last_; ++i) {
      pending_.push_back(i);
      Count(0.0, +1);
    }
  }

  std::vector<double> x;

  void Set(int c, double value) {
    AddToSum(value - x[c]);
    x[c] = value;
    if (everyRow_) return;
    // Column c of A: the diagonal, and every marking that c's arcs enter.
    if (c < last_) Touch(c);
    for (std::int64_t p = q_.offDiagonal.rowStart[c]; p < q_.offDiagonal.rowStart[c + 1]; ++p)
      if (const int i = q_.offDiagonal.column[p]; i < last_) Touch(i);
  }

  // R itself, as of the last evaluation: a pass over the rows' residuals,
  // for a caller that asks once a sweep.
  double Largest() const {
    double largest = std::fabs((sum_ + compensation_) - 1.0);
    for (double r : residual_) largest = std::max(largest, r);
    return largest;
  }

  // Between evaluations a whole sweep changes every component, and so
  // touches every row: then keeping track of the changed rows costs as much
  // as the rows themselves, and every row is recomputed instead (a row whose
  // components did not change gives the same residual again). Switched on
  // and off right after an evaluation, when no change is untracked.
  void EvaluateEveryRow(bool on) { everyRow_ = on; }

  void Evaluate(bool& atLeastOne, bool& belowPrecision) {
    if (everyRow_) {
      for (int i = 0; i < last_; ++i) Update(i);
    } else {
      for (int i : pending_) Update(i);
    }
    pending_.clear();
    const double normalisation = std::fabs((sum_ + compensation_) - 1.0);
    // A residual that is not a number has diverged as surely as one above 1.
    atLeastOne = aboveOne_ > 0 || !(normalisation < 1.0);
    belowPrecision = aboveCount_ == 0 && normalisation < precision_;
  }

 private:
  void Update(int i) {
    Count(residual_[i], -1);
    residual_[i] = std::fabs(RowSum(rows_, i, x));
    Count(residual_[i], +1);
    dirty_[i] = 0;
  }
  void Touch(int i) {
    if (!dirty_[i]) {
      dirty_[i] = 1;
      pending_.push_back(i);
    }
  }
  void Count(double r, int change) {
    if (!(r < 1.0)) aboveOne_ += change;
    if (!(r < precision_)) aboveCount_ += change;
  }
  // Neumaier's compensated running sum.
  void AddToSum(double v) {
    const double t = sum_ + v;
    compensation_ += std::fabs(sum_) >= std::fabs(v) ? (sum_ - t) + v : (v - t) + sum_;
    sum_ = t;
  }

  const Generator& q_;
  const CompressedRows& rows_;
  double precision_;
  int last_;
  std::vector<double> residual_;
  std::vector<char> dirty_;
  std::vector<int> pending_;
  long long aboveOne_ = 0, aboveCount_ = 0;
  bool everyRow_ = false;
  double sum_ = 0, compensation_ = 0;
};

// Whether the rest of the budget can still bring an attempt to the
// precision, judged once a sweep from R. R does not fall steadily: the mass
// that the normalisation row puts on the last marking spreads back through
// the chain and makes R rise and fall again over tens of sweeps. So the
// judgement is made on the best R so far, which only falls: the factor by
// which it fell over the later half of the sweeps made, carried forward,
// must reach the precision within twice the sweeps left; and an attempt
// whose best has not improved for as many sweeps as are left is not going
// to. Giving up leads where a spent budget would (a rejection), only sooner.
class ConvergenceWatch {
 public:
  explicit ConvergenceWatch(double precision) : precision_(precision) {}

  bool Hopeless(double residual, long long sweepsLeft) {
    const double best = best_.empty() ? residual : std::min(best_.back(), residual);
    best_.push_back(best);
    sinceBest_ = best < (best_.size() > 1 ? best_[best_.size() - 2] : 2 * best) ? 0 : sinceBest_ + 1;
    const auto made = static_cast<long long>(best_.size());
    if (made < kSettling) return false;
    if (sinceBest_ >= sweepsLeft) return true;
    const double halfway = best_[best_.size() / 2 - 1];
    const double factor = std::pow(best / halfway, 1.0 / static_cast<double>(made - made / 2));
    if (!(factor < 1.0)) return false;  // nothing to carry forward; the stall decides
    return std::log(precision_ / best) / std::log(factor) > kMargin * static_cast<double>(sweepsLeft);
  }

 private:
  static constexpr long long kSettling = 16;  // sweeps in which the start still shows
  static constexpr double kMargin = 2.0;      // how far short the projection must fall

  double precision_;
  std::vector<double> best_;  // the best R after each sweep
  long long sinceBest_ = 0;
};

}  // namespace

SolveOutcome SolveSeidel(const Generator& q, const SeidelSettings& settings, std::vector<double>& probabilities,
                         Progress& progress, std::vector<double>* lastIterate) {
  const int size = q.size;
  if (size <= 0) return SolveOutcome::Rejected;
  const int last = size - 1;

  // Row i of A (i < N-1) is column i of Q: the rates into marking i, and its
  // own diagonal. A zero diagonal (a marking without rates) has no update:
  // Gauss takes over and finds the zero pivot.
  for (int i = 0; i < last; ++i)
    if (q.diagonal[i] == 0 || !std::isfinite(q.diagonal[i])) return SolveOutcome::Rejected;

  const CompressedRows into = Transpose(q.offDiagonal);
  // The residual matrix of the balance rows (their right-hand side is 0); the
  // normalisation row's residual is the tracker's running sum.
  RowsWithConstants iteration;
  CompressedRows residual;
  iteration.constant.resize(static_cast<std::size_t>(size));
  for (int i = 0; i < last; ++i) {
    const double diagonal = q.diagonal[i];
    bool diagonalPlaced = false;
    auto placeDiagonal = [&] {
      residual.Add(i, diagonal);
      diagonalPlaced = true;
    };
    for (std::int64_t p = into.rowStart[i]; p < into.rowStart[i + 1]; ++p) {
      const int c = into.column[p];
      const double v = into.value[p];
      if (c == i || v == 0) continue;
      if (!diagonalPlaced && c > i) placeDiagonal();
      residual.Add(c, v);
      iteration.rows.Add(c, -v / diagonal);
    }
    if (!diagonalPlaced) placeDiagonal();
    residual.EndRow();
    iteration.rows.EndRow();
    iteration.constant[i] = 0;  // b[i] / A[i][i] with b[i] = 0
  }
  // The normalisation: all ones, right-hand side 1.
  for (int c = 0; c < last; ++c) iteration.rows.Add(c, -1.0);
  iteration.rows.EndRow();
  iteration.constant[last] = 1.0;

  const long long sweeps = std::max(settings.sweeps, 0LL);
  const long long budget = sweeps > std::numeric_limits<long long>::max() / size
                               ? std::numeric_limits<long long>::max() - 1
                               : static_cast<long long>(size) * sweeps;
  ResidualTracker tracker(q, residual, settings.precision);
  std::vector<double>& x = tracker.x;
  bool successful = true;
  bool atLeastOne = false, belowPrecision = 0 < settings.precision;  // R starts at 0
  long long updates = 0;
  for (int s = 0;; ++s) {
    tracker.EvaluateEveryRow(false);  // most restarts end after two updates
    if (s > 0) tracker.Set(s - 1, 0.0);
    tracker.Set(s, 0.3);
    ConvergenceWatch watch(settings.precision);
    long long j = 0;
    do {
      successful = true;
      const int i = static_cast<int>(j % size);
      tracker.Set(i, iteration.constant[i] + RowSum(iteration.rows, i, x));
      if (j == 1 || i == 0) tracker.Evaluate(atLeastOne, belowPrecision);
      if (i == 0 && j > 0) {
        tracker.EvaluateEveryRow(true);
        if (!atLeastOne && !belowPrecision && watch.Hopeless(tracker.Largest(), (budget - j) / size)) {
          if (lastIterate) *lastIterate = x;
          return SolveOutcome::Rejected;
        }
      }
      ++j;
      if (j > 1 && atLeastOne) {
        successful = false;
        break;
      }
      if (belowPrecision) break;
      if (++updates % size == 0) {
        progress.ProcessEvents();
        if (progress.StopRequested()) return SolveOutcome::Stopped;
      }
    } while (j <= budget);
    // A spent budget ends the restarts; what it leaves is an answer only if
    // it reached the precision: an iteration still wandering (a periodic
    // chain makes it oscillate for ever) can sum to 1 and be plainly wrong.
    if (j > budget) {
      if (!belowPrecision) {
        if (lastIterate) *lastIterate = x;
        return SolveOutcome::Rejected;
      }
      break;
    }
    if (successful || s + 1 > size - 1) break;
  }
  if (!successful) return SolveOutcome::Rejected;
  double sum = 0;
  for (double v : x) sum += v;
  if (!std::isfinite(sum) || std::lround(sum) != 1) return SolveOutcome::Rejected;
  probabilities = std::move(tracker.x);
  return SolveOutcome::Solved;
}

}  // namespace tessaly::performance
