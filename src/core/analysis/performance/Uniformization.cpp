// Transient probabilities by uniformization: P = I + Q / Lambda, the vectors
// p_r = p_0 P^r made once, and pi(t) = sum of Poisson(r; Lambda t) p_r for
// every time asked.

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

bool PrepareVectors(const UniformizedChain& chain, int k, std::vector<std::vector<double>>& vectors,
                    Progress& progress) {
  progress.SetStatus(kPrepareVectorsStatus);
  k = std::max(k, 1);
  const CompressedRows& p = chain.p;
  const auto size = static_cast<std::size_t>(p.rows);
  vectors.clear();
  vectors.reserve(static_cast<std::size_t>(k) + 1);
  vectors.emplace_back(size, 0.0);
  if (size > 0) vectors[0][0] = 1.0;
  int gauge = -1;
  for (int r = 1; r <= k; ++r) {
    const std::vector<double>& previous = vectors.back();
    std::vector<double> next(size, 0.0);
    for (std::size_t m = 0; m < size; ++m) {
      const double x = previous[m];
      if (x == 0) continue;
      for (std::int64_t e = p.rowStart[m]; e < p.rowStart[m + 1]; ++e) next[p.column[e]] += x * p.value[e];
    }
    vectors.push_back(std::move(next));
    if (const int percent = static_cast<int>(std::lround(r * 100.0 / k)); percent != gauge) {
      gauge = percent;
      progress.SetGauge(gauge);
    }
    progress.ProcessEvents();
    if (progress.StopRequested()) return false;
  }
  return true;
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

bool TransientAt(const UniformizedChain& chain, const std::vector<std::vector<double>>& vectors, double t,
                 std::vector<double>& probabilities, Progress& progress) {
  if (vectors.empty()) return true;
  const std::size_t size = vectors[0].size();
  const int k = static_cast<int>(vectors.size()) - 1;
  const std::vector<long double> w = PoissonWeights(chain.lambda * t, k);
  std::vector<long double> sum(size, 0.0L);
  for (int r = 0; r <= k; ++r) {
    if (w[r] != 0) {
      const std::vector<double>& p = vectors[r];
      for (std::size_t m = 0; m < size; ++m) sum[m] += w[r] * p[m];
    }
    progress.ProcessEvents();
    if (progress.StopRequested()) return false;
  }
  probabilities.assign(size, 0.0);
  for (std::size_t m = 0; m < size; ++m) probabilities[m] = static_cast<double>(sum[m]);
  return true;
}

}  // namespace tessaly::performance
