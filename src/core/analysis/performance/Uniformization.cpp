// Transient probabilities by uniformization: P = I + Q / Lambda, the terms
// p_r = p_0 P^r made one after the other, and pi(t) = sum of
// Poisson(r; Lambda t) p_r for every time asked, all in the same pass.

#include <algorithm>
#include <cmath>
#include <limits>

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/SymmetricPattern.h"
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

// p_r = p_(r-1) P, into `next`, from the columns of P (P's transpose in
// compressed rows): each entry of `next` is summed in one register and
// written once, where a pass over P's rows would scatter into it. Column c
// lists its rows ascending, so the sum takes the same products in the same
// order as the scatter would and rounds alike.
void NextTerm(const CompressedRows& columns, const std::vector<double>& previous, std::vector<double>& next) {
  const std::int64_t* start = columns.rowStart.data();
  const std::int32_t* row = columns.column.data();
  const double* value = columns.value.data();
  const double* x = previous.data();
  for (std::size_t c = 0; c < next.size(); ++c) {
    double sum = 0.0;
    for (std::int64_t e = start[c]; e < start[c + 1]; ++e) sum += x[row[e]] * value[e];
    next[c] = sum;
  }
}

// A Poisson weight below this adds less than it to any probability, far
// below what a double of a measure can hold; each time's weights are
// negligible outside a window of a few standard deviations around Lambda t,
// so most of the K terms need not be added into most times' sums.
constexpr long double kNegligibleWeight = 1e-30L;

bool Negligible(long double weight) { return weight < kNegligibleWeight; }

// The terms made but not yet added into the sums. Adding one term into one
// time's sum reads and writes that sum, a vector of long doubles; held
// together, several terms are added in one pass over each sum, the sum of a
// marking kept in a register from one term to the next. The additions are
// the same, in the same order and in the same precision (a long double in
// memory holds the register's value exactly), so the sums come out alike
// while the memory traffic, which is what the additions cost, is divided by
// the number of terms held.
class HeldTerms {
 public:
  static constexpr std::size_t kCapacity = 8;

  explicit HeldTerms(std::size_t size) : terms_(kCapacity, std::vector<double>(size, 0.0)) {}

  // The term before the one Next gave last: what its product starts from.
  const std::vector<double>& Previous() const { return terms_[count_ - 2]; }
  // A vector for term r, to be filled; the held terms are added first when
  // there is no room.
  std::vector<double>& Next(int r, const std::vector<std::vector<long double>>& weights,
                            std::vector<std::vector<long double>>& sums) {
    if (count_ == kCapacity) AddInto(weights, sums);
    r_[count_] = r;
    return terms_[count_++];
  }

  // Adds the terms not added yet into every time's sum, where the time's
  // weight is not negligible; keeps the last term for the next product.
  void AddInto(const std::vector<std::vector<long double>>& weights, std::vector<std::vector<long double>>& sums) {
    struct Weighted {
      long double weight;
      const double* term;
    };
    std::vector<std::vector<Weighted>> perTime(sums.size());
    for (std::size_t j = 0; j < sums.size(); ++j) {
      for (std::size_t h = added_; h < count_; ++h) {
        const long double w = weights[j][static_cast<std::size_t>(r_[h])];
        if (!Negligible(w)) perTime[j].push_back({w, terms_[h].data()});
      }
    }
    const std::size_t size = terms_[0].size();
    for (std::size_t block = 0; block < size; block += kBlock) {
      const std::size_t end = std::min(size, block + kBlock);
      for (std::size_t j = 0; j < sums.size(); ++j) {
        if (perTime[j].empty()) continue;
        long double* sum = sums[j].data();
        for (std::size_t m = block; m < end; ++m) {
          long double s = sum[m];
          for (const Weighted& t : perTime[j]) s += t.weight * t.term[m];
          sum[m] = s;
        }
      }
    }
    // The last term moves to the front, as already added.
    std::swap(terms_[0], terms_[count_ - 1]);
    r_[0] = r_[count_ - 1];
    count_ = added_ = 1;
  }

 private:
  // Markings per block: the held terms' share of a block stays in the cache
  // while it is added into every time's sum.
  static constexpr std::size_t kBlock = 2048;

  std::vector<std::vector<double>> terms_;
  int r_[kCapacity] = {};
  std::size_t count_ = 0, added_ = 0;
};

// The last term that any time's sum takes (the right end of the union of the
// Poisson windows), 0 when no time takes one beyond the first. The terms past
// it would be made only to be skipped.
int LastTermNeeded(const std::vector<std::vector<long double>>& weights) {
  int last = 0;
  for (const std::vector<long double>& w : weights) {
    for (int r = static_cast<int>(w.size()) - 1; r > last; --r) {
      if (!Negligible(w[static_cast<std::size_t>(r)])) {
        last = r;
        break;
      }
    }
  }
  return last;
}

}  // namespace

// One pass over the terms serves every time: term r is made once and added
// into the sum of each time whose Poisson window holds it. The terms beyond
// the last window are not made; the gauge and the events still run to K, so
// that the run looks and stops as it does for any chain.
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
  const int lastTerm = LastTermNeeded(weights);
  const CompressedRows columns = lastTerm > 0 ? Transpose(chain.p) : CompressedRows{};
  HeldTerms held(size);
  if (std::vector<double>& first = held.Next(0, weights, sums); size > 0) first[0] = 1.0;
  int gauge = -1;
  for (int r = 1; r <= k; ++r) {
    if (r <= lastTerm) {
      std::vector<double>& next = held.Next(r, weights, sums);
      NextTerm(columns, held.Previous(), next);
    }
    if (const int percent = static_cast<int>(std::lround(r * 100.0 / k)); percent != gauge) {
      gauge = percent;
      progress.SetGauge(gauge);
    }
    progress.ProcessEvents();
    if (progress.StopRequested()) return false;
  }
  held.AddInto(weights, sums);
  distributions.sums = std::move(sums);
  return true;
}

}  // namespace tessaly::performance
