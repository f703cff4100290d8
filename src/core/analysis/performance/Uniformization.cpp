// Transient probabilities by uniformization: P = I + Q / Lambda, the terms
// p_r = p_0 P^r made one after the other, and pi(t) = sum of
// Poisson(r; Lambda t) p_r for every time asked, all in the same pass.

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/performance/MarkovChain.h"
#include "host/Progress.h"

namespace tessaly::performance {

UniformizedChain Uniformize(const Generator& q, double normalisation) {
  const double c = std::isfinite(normalisation) && normalisation > 0 ? normalisation : 1.0;
  double greatest = 0;
  for (double d : q.diagonal) greatest = std::max(greatest, std::fabs(d));
  UniformizedChain chain;
  chain.lambda = c * greatest;
  CompressedRows& p = chain.p;
  p.rows = 0;
  p.columns = q.size;
  const CompressedRows& off = q.offDiagonal;
  for (int m = 0; m < q.size; ++m) {
    // Lambda 0: every marking absorbing, nothing moves, P = I.
    const double diagonal = chain.lambda > 0 ? 1.0 + q.diagonal[m] / chain.lambda : 1.0;
    bool diagonalPlaced = false;
    for (std::int64_t e = off.rowStart[m]; e < off.rowStart[m + 1]; ++e) {
      const int k = off.column[e];
      if (k == m) continue;
      if (!diagonalPlaced && k > m) {
        p.Add(m, diagonal);
        diagonalPlaced = true;
      }
      if (chain.lambda > 0) p.Add(k, off.value[e] / chain.lambda);
    }
    if (!diagonalPlaced) p.Add(m, diagonal);
    p.EndRow();
  }
  return chain;
}

std::vector<long double> PoissonWeights(double lambdaT, int k) {
  k = std::max(k, 0);
  std::vector<long double> w(static_cast<std::size_t>(k) + 1, 0.0L);
  // Before time 0 (or with Lambda 0) the chain is still where it started.
  if (!(lambdaT > 0)) {
    w[0] = 1.0L;
    return w;
  }
  // Past every finite time, all the mass lies beyond any k.
  if (!std::isfinite(lambdaT)) {
    w[0] = 0.0L;
    return w;
  }
  const long double a = lambdaT;
  // e^(-a) stays a normal number up to here (about 11,350 with 80-bit
  // long doubles, 708 where long double is double).
  const long double recurrenceLimit = -0.99L * std::log(std::numeric_limits<long double>::min());
  if (a < recurrenceLimit) {
    w[0] = std::exp(-a);
    for (int i = 1; i <= k; ++i) w[i] = w[i - 1] * a / i;
    return w;
  }
  // Start from the largest weight within reach, from its logarithm, and run
  // outwards; the weights far from it underflow to 0, which they are.
  const int mode = static_cast<int>(std::min<long double>(std::floor(a), k));
  w[mode] = std::exp(-a + mode * std::log(a) - std::lgamma(static_cast<long double>(mode) + 1.0L));
  for (int i = mode + 1; i <= k; ++i) w[i] = w[i - 1] * a / i;
  for (int i = mode - 1; i >= 0; --i) w[i] = w[i + 1] * (i + 1) / a;
  return w;
}

long double TruncatedMass(const std::vector<long double>& weights) {
  long double sum = 0;
  for (long double w : weights) sum += w;
  return sum;
}

std::vector<double> TransientDistributions::Probabilities(std::size_t index) const {
  const std::vector<long double>& sum = sums[index];
  std::vector<double> probabilities(sum.size());
  for (std::size_t m = 0; m < sum.size(); ++m) probabilities[m] = static_cast<double>(sum[m]);
  return probabilities;
}

namespace {

// p_r = p_(r-1) P, into `next`.
void NextTerm(const CompressedRows& p, const std::vector<double>& previous, std::vector<double>& next) {
  std::fill(next.begin(), next.end(), 0.0);
  for (std::size_t m = 0; m < previous.size(); ++m) {
    const double x = previous[m];
    if (x == 0) continue;
    for (std::int64_t e = p.rowStart[m]; e < p.rowStart[m + 1]; ++e) next[p.column[e]] += x * p.value[e];
  }
}

// A Poisson weight below this adds less than it to any probability, far
// below what a double of a measure can hold; each time's weights are
// negligible outside a window of a few standard deviations around Lambda t,
// so most of the K terms need not be added into most times' sums.
constexpr long double kNegligibleWeight = 1e-30L;

void AddTerm(long double weight, const std::vector<double>& term, std::vector<long double>& sum) {
  if (weight < kNegligibleWeight) return;
  for (std::size_t m = 0; m < term.size(); ++m) sum[m] += weight * term[m];
}

}  // namespace

bool SolveTransient(const UniformizedChain& chain, int k, const std::vector<double>& times,
                    TransientDistributions& distributions, Progress& progress) {
  progress.SetStatus(kPrepareVectorsStatus);
  k = std::max(k, 1);
  const auto size = static_cast<std::size_t>(chain.p.rows);
  std::vector<std::vector<long double>> weights, sums;
  for (const double t : times) {
    weights.push_back(PoissonWeights(chain.lambda * t, k));
    sums.emplace_back(size, 0.0L);
  }
  std::vector<double> term(size, 0.0), next(size, 0.0);
  if (size > 0) term[0] = 1.0;
  for (std::size_t j = 0; j < times.size(); ++j) AddTerm(weights[j][0], term, sums[j]);
  int gauge = -1;
  for (int r = 1; r <= k; ++r) {
    NextTerm(chain.p, term, next);
    term.swap(next);
    for (std::size_t j = 0; j < times.size(); ++j) AddTerm(weights[j][static_cast<std::size_t>(r)], term, sums[j]);
    if (const int percent = static_cast<int>(std::lround(r * 100.0 / k)); percent != gauge) {
      gauge = percent;
      progress.SetGauge(gauge);
    }
    progress.ProcessEvents();
    if (progress.StopRequested()) return false;
  }
  distributions.sums = std::move(sums);
  return true;
}

}  // namespace tessaly::performance
