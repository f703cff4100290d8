// The steady-state solvers (Gauss, Seidel) and the transient solution at a
// large time, all on small chains whose stationary probabilities are known in
// closed form; then what each solver does with a singular chain, a stop, a
// tight memory budget, and the uniformization's own edge cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/performance/MarkovChain.h"
#include "support/RecordingProgress.h"

namespace tessaly::performance {
namespace {

struct Arc {
  int from, to;
  double rate;
};

// The generator as the graph gives it: rates to one target summed, a
// self-loop counted in the diagonal only.
Generator Chain(int size, const std::vector<Arc>& arcs) {
  std::vector<std::map<int, double>> rows(static_cast<std::size_t>(size));
  Generator q;
  q.size = size;
  q.diagonal.assign(static_cast<std::size_t>(size), 0.0);
  for (const Arc& a : arcs) {
    if (a.from != a.to) rows[a.from][a.to] += a.rate;
    q.diagonal[a.from] -= a.rate;
  }
  q.offDiagonal.columns = size;
  for (const auto& row : rows) {
    for (auto [k, rate] : row) q.offDiagonal.Add(k, rate);
    q.offDiagonal.EndRow();
  }
  return q;
}

std::vector<double> Normalised(std::vector<double> weights) {
  double sum = 0;
  for (double w : weights) sum += w;
  for (double& w : weights) w /= sum;
  return weights;
}

struct ChainCase {
  std::string name;
  Generator q;
  std::vector<double> expected;
  bool conservative = true;  // rows sum to zero, so the transient tends to the same limit
  bool seidelSolves = true;  // else every restart diverges and Gauss answers
};

// Birth-death on 0..n-1: pi_k proportional to (lambda / mu)^k.
ChainCase BirthDeath(int n, double lambda, double mu) {
  std::vector<Arc> arcs;
  std::vector<double> w;
  for (int k = 0; k < n; ++k) {
    if (k + 1 < n) arcs.push_back({k, k + 1, lambda});
    if (k > 0) arcs.push_back({k, k - 1, mu});
    w.push_back(std::pow(lambda / mu, k));
  }
  return {"BirthDeath", Chain(n, arcs), Normalised(w)};
}

// A cycle 0 -> 1 -> ... -> 0: pi_k proportional to 1 / rate out of k.
ChainCase Cycle() {
  const std::vector<double> rates{1.0, 2.0, 4.0, 0.5, 3.0};
  std::vector<Arc> arcs;
  std::vector<double> w;
  for (int k = 0; k < 5; ++k) {
    arcs.push_back({k, (k + 1) % 5, rates[k]});
    w.push_back(1.0 / rates[k]);
  }
  return {"Cycle", Chain(5, arcs), Normalised(w), true, false};
}

// 0 <-> 1 with a self-loop of rate c on 0: the balance of marking 0 reads
// -(a + c) x0 + b x1 = 0, so x0 = b / (a + b + c).
ChainCase SelfLoop() {
  const double a = 1, b = 2, c = 3;
  return {"SelfLoop", Chain(2, {{0, 1, a}, {1, 0, b}, {0, 0, c}}), {b / (a + b + c), (a + c) / (a + b + c)}, false, false};
}

ChainCase OneMarking() { return {"OneMarking", Chain(1, {}), {1.0}}; }

// Two independent birth-death walks on a grid (big enough to be cut by the
// elimination order): product form.
ChainCase Grid() {
  const int w = 12, h = 11;
  const double ax = 1.5, bx = 2.0, ay = 0.7, by = 1.1;
  std::vector<Arc> arcs;
  std::vector<double> weight;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int m = x * h + y;
      if (x + 1 < w) arcs.push_back({m, m + h, ax});
      if (x > 0) arcs.push_back({m, m - h, bx});
      if (y + 1 < h) arcs.push_back({m, m + 1, ay});
      if (y > 0) arcs.push_back({m, m - 1, by});
      weight.push_back(std::pow(ax / bx, x) * std::pow(ay / by, y));
    }
  }
  return {"Grid", Chain(w * h, arcs), Normalised(weight)};
}

std::vector<ChainCase> Chains() { return {BirthDeath(6, 2.0, 3.0), Cycle(), SelfLoop(), OneMarking(), Grid()}; }

struct Solver {
  std::string name;
  std::function<std::optional<std::vector<double>>(const ChainCase&)> solve;
  double tolerance;
  bool needsConservative;  // uniformization leaks what a self-loop takes from the diagonal
};

void PrintTo(const Solver& s, std::ostream* out) { *out << s.name; }
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }


std::vector<Solver> Solvers() {
  return {
      {"Gauss",
       [](const ChainCase& chain) -> std::optional<std::vector<double>> {
         Progress progress;
         std::vector<double> pi;
         if (SolveGauss(chain.q, pi, progress) != SolveOutcome::Solved) return std::nullopt;
         return pi;
       },
       1e-12, false},
      // As the steady-state run uses it: Gauss answers what Seidel rejects.
      {"Seidel",
       [](const ChainCase& chain) -> std::optional<std::vector<double>> {
         Progress progress;
         std::vector<double> pi;
         const SolveOutcome outcome = SolveSeidel(chain.q, {1e-13, 100000}, pi, progress);
         EXPECT_EQ(outcome, chain.seidelSolves ? SolveOutcome::Solved : SolveOutcome::Rejected);
         if (outcome == SolveOutcome::Rejected && SolveGauss(chain.q, pi, progress) != SolveOutcome::Solved)
           return std::nullopt;
         return pi;
       },
       1e-10, false},
      // What answers when Seidel does not reach the precision.
      {"Krylov",
       [](const ChainCase& chain) -> std::optional<std::vector<double>> {
         Progress progress;
         std::vector<double> pi;
         if (SolveKrylov(chain.q, 1e-12, pi, progress) != SolveOutcome::Solved) return std::nullopt;
         return pi;
       },
       1e-10, false},
      {"TransientAtLargeTime",
       [](const ChainCase& c) -> std::optional<std::vector<double>> {
         Progress progress;
         const UniformizedChain chain = Uniformize(c.q, 1.0);
         const double t = 400.0, lambdaT = chain.lambda * t;
         const int k = static_cast<int>(lambdaT + 12 * std::sqrt(lambdaT) + 50);
         TransientDistributions distributions;
         if (!SolveTransient(chain, k, {t}, distributions, progress)) return std::nullopt;
         return distributions.Probabilities(0);
       },
       1e-9, true},
  };
}

std::vector<std::tuple<Solver, ChainCase>> SolversOnChains() {
  std::vector<std::tuple<Solver, ChainCase>> cases;
  for (const Solver& solver : Solvers())
    for (const ChainCase& chain : Chains())
      if (chain.conservative || !solver.needsConservative) cases.emplace_back(solver, chain);
  return cases;
}

class SolverOnChain : public ::testing::TestWithParam<std::tuple<Solver, ChainCase>> {};

TEST_P(SolverOnChain, GivesTheStationaryProbabilities) {
  const auto& [solver, chain] = GetParam();
  const auto pi = solver.solve(chain);
  ASSERT_TRUE(pi.has_value());
  ASSERT_EQ(pi->size(), chain.expected.size());
  for (std::size_t m = 0; m < pi->size(); ++m) EXPECT_NEAR((*pi)[m], chain.expected[m], solver.tolerance) << m;
}

INSTANTIATE_TEST_SUITE_P(Markov, SolverOnChain, ::testing::ValuesIn(SolversOnChains()),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

// The dense algorithm as written: elimination without pivoting of the
// (N+1) x (N+1) augmented system, then back substitution.
std::vector<double> DenseGauss(const Generator& q) {
  const int n = q.size;
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (int m = 0; m < n; ++m) {
    if (m < n - 1) a[m][m] = q.diagonal[m];
    for (auto p = q.offDiagonal.rowStart[m]; p < q.offDiagonal.rowStart[m + 1]; ++p)
      if (q.offDiagonal.column[p] < n - 1) a[q.offDiagonal.column[p]][m] = q.offDiagonal.value[p];
  }
  for (int c = 0; c <= n; ++c) a[n - 1][c] = 1.0;
  for (int p = 1; p < n; ++p)
    for (int r = p; r < n; ++r)
      if (a[r][p - 1] != 0) {
        const double f = -a[r][p - 1] / a[p - 1][p - 1];
        for (int c = p - 1; c <= n; ++c) a[r][c] += a[p - 1][c] * f;
      }
  std::vector<double> x(n);
  for (int p = n - 1; p >= 0; --p) {
    double sum = 0;
    for (int c = n - 1; c > p; --c) sum += a[p][c] * x[c];
    x[p] = (a[p][n] - sum) / a[p][p];
  }
  return x;
}

TEST(Gauss, AgreesWithTheDenseEliminationOnAnIrreversibleChain) {
  // A torus walked one way at uneven rates, with a few long jumps back.
  const int w = 13, h = 9, size = w * h;
  std::vector<Arc> arcs;
  unsigned seed = 12345;
  auto rate = [&] {
    seed = seed * 1103515245u + 12345u;
    return 0.1 + (seed >> 16) % 1000 / 100.0;
  };
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      const int m = x * h + y;
      arcs.push_back({m, ((x + 1) % w) * h + y, rate()});
      arcs.push_back({m, x * h + (y + 1) % h, rate()});
      if (m % 7 == 0) arcs.push_back({m, (m * 31 + 5) % size, rate()});
    }
  }
  const Generator q = Chain(size, arcs);
  Progress progress;
  std::vector<double> pi;
  ASSERT_EQ(SolveGauss(q, pi, progress), SolveOutcome::Solved);
  const std::vector<double> dense = DenseGauss(q);
  for (int m = 0; m < size; ++m) EXPECT_NEAR(pi[m], dense[m], 1e-13 * (1 + std::fabs(dense[m]))) << m;
}

// Marking 1 has no rates at all: its balance column is empty.
Generator WithADeadMarking() { return Chain(3, {{0, 1, 1.0}, {2, 0, 1.0}, {0, 2, 2.0}}); }

TEST(Gauss, ReportsAZeroPivotInsteadOfProbabilities) {
  Progress progress;
  std::vector<double> pi{7.0};
  EXPECT_EQ(SolveGauss(WithADeadMarking(), pi, progress), SolveOutcome::ZeroPivot);
  EXPECT_EQ(pi, std::vector<double>{7.0});
  // Two closed classes: no unique answer, the pivot cancels to nothing.
  EXPECT_EQ(SolveGauss(Chain(4, {{0, 1, 0.3}, {1, 0, 0.7}, {2, 3, 1.0}, {3, 2, 1.0}}), pi, progress),
            SolveOutcome::ZeroPivot);
}

TEST(Seidel, RejectsAZeroDiagonalSoThatGaussTakesOver) {
  Progress progress;
  std::vector<double> pi{7.0};
  EXPECT_EQ(SolveSeidel(WithADeadMarking(), {}, pi, progress), SolveOutcome::Rejected);
  EXPECT_EQ(pi, std::vector<double>{7.0});
}

TEST(Seidel, RejectsASumOtherThanOneAndGaussSolvesTheSameChain) {
  // A budget of no sweeps leaves one update: x = (0, 0, ...), sum 0.
  const ChainCase chain = BirthDeath(6, 2.0, 3.0);
  Progress progress;
  std::vector<double> pi;
  EXPECT_EQ(SolveSeidel(chain.q, {1e-6, 0}, pi, progress), SolveOutcome::Rejected);
  EXPECT_TRUE(pi.empty());
  ASSERT_EQ(SolveGauss(chain.q, pi, progress), SolveOutcome::Solved);
  EXPECT_NEAR(pi[0], chain.expected[0], 1e-12);
}

TEST(Seidel, ASpentBudgetAboveThePrecisionIsNoAnswer) {
  // One sweep is far from 1e-6 on this chain: whatever the iteration has
  // reached may sum to 1 and still be wrong, so the caller must fall back.
  const ChainCase chain = BirthDeath(6, 2.0, 3.0);
  Progress progress;
  std::vector<double> pi;
  EXPECT_EQ(SolveSeidel(chain.q, {1e-6, 1}, pi, progress), SolveOutcome::Rejected);
  EXPECT_TRUE(pi.empty());
  // The same chain with enough sweeps converges.
  ASSERT_EQ(SolveSeidel(chain.q, {1e-6, 1000}, pi, progress), SolveOutcome::Solved);
  for (int m = 0; m < 6; ++m) EXPECT_NEAR(pi[m], chain.expected[m], 1e-5);
}

TEST(Seidel, GivesUpAsSoonAsItsPaceCannotReachThePrecision) {
  // On the grid the residual falls by a few per cent a sweep: 1e-13 is
  // hundreds of sweeps away, so a budget of 40 ends in a rejection whether
  // it is spent or not; the iteration sees it well before the end.
  RecordingProgress progress;
  std::vector<double> pi;
  EXPECT_EQ(SolveSeidel(Grid().q, {1e-13, 40}, pi, progress), SolveOutcome::Rejected);
  EXPECT_TRUE(pi.empty());
  EXPECT_LT(progress.dispatches, 20);  // one a sweep
}

TEST(Krylov, StartsFromWhereSeidelStoppedOrFromNothing) {
  const ChainCase chain = Grid();
  Progress progress;
  std::vector<double> pi, seidelIterate;
  ASSERT_EQ(SolveSeidel(chain.q, {1e-13, 40}, pi, progress, &seidelIterate), SolveOutcome::Rejected);
  ASSERT_EQ(seidelIterate.size(), chain.expected.size());
  // Seidel's iterate, then starts that give nothing to scale or do not fit.
  const std::vector<std::vector<double>> starts{seidelIterate, std::vector<double>(chain.expected.size(), 0.0), {1.0}};
  for (const std::vector<double>& start : starts) {
    pi.clear();
    ASSERT_EQ(SolveKrylov(chain.q, 1e-12, pi, progress, &start), SolveOutcome::Solved) << start.size();
    for (std::size_t m = 0; m < pi.size(); ++m) EXPECT_NEAR(pi[m], chain.expected[m], 1e-10) << m;
  }
}

TEST(Krylov, RejectsAChainWithoutASingleAnswer) {
  Progress progress;
  std::vector<double> pi{7.0};
  EXPECT_EQ(SolveKrylov(WithADeadMarking(), 1e-6, pi, progress), SolveOutcome::Rejected);
  // Two closed classes: any split of the mass between them balances.
  EXPECT_EQ(SolveKrylov(Chain(4, {{0, 1, 0.3}, {1, 0, 0.7}, {2, 3, 1.0}, {3, 2, 1.0}}), 1e-6, pi, progress),
            SolveOutcome::Rejected);
  EXPECT_EQ(pi, std::vector<double>{7.0});
}

// Keeps every status and gauge it is shown.
class HistoryProgress : public RecordingProgress {
 public:
  void SetStatus(const std::string& text) override {
    RecordingProgress::SetStatus(text);
    statuses.push_back(text);
  }
  void SetGauge(int percent) override {
    RecordingProgress::SetGauge(percent);
    gauges.push_back(percent);
  }
  std::vector<std::string> statuses;
  std::vector<int> gauges;
};

TEST(Gauss, ShowsBothPhasesAndAGaugePerBackSubstitutionRow) {
  const ChainCase chain = BirthDeath(6, 2.0, 3.0);
  HistoryProgress progress;
  std::vector<double> pi;
  ASSERT_EQ(SolveGauss(chain.q, pi, progress), SolveOutcome::Solved);
  EXPECT_EQ(progress.statuses, (std::vector<std::string>{kGaussPhase1Status, kGaussPhase2Status}));
  // 100 at the start, then round((N+1-p) * 100 / (N+1)) for p = 5 .. 0.
  EXPECT_EQ(progress.gauges, (std::vector<int>{100, 29, 43, 57, 71, 86, 100}));
  EXPECT_EQ(progress.dispatches, 6);
}

TEST(Gauss, StopsBetweenBackSubstitutionRows) {
  HistoryProgress progress;
  progress.stopAfterDispatches = 2;
  std::vector<double> pi;
  EXPECT_EQ(SolveGauss(BirthDeath(6, 2.0, 3.0).q, pi, progress), SolveOutcome::Stopped);
  EXPECT_TRUE(pi.empty());
  EXPECT_EQ(progress.gauges.back(), 43);
}

TEST(Gauss, RefusesWhenTheFactorsWouldNotFit) {
  Progress progress;
  std::vector<double> pi;
  EXPECT_EQ(SolveGauss(Grid().q, pi, progress, 1000), SolveOutcome::OutOfMemory);
  EXPECT_TRUE(pi.empty());
}

TEST(Seidel, StopsWhenAsked) {
  RecordingProgress progress;
  progress.stopAfterDispatches = 1;
  std::vector<double> pi;
  EXPECT_EQ(SolveSeidel(Grid().q, {1e-13, 1000}, pi, progress), SolveOutcome::Stopped);
  EXPECT_TRUE(pi.empty());
}

// Transient solution.

TEST(Transient, AtTimeZeroIsTheInitialMarking) {
  Progress progress;
  const UniformizedChain chain = Uniformize(BirthDeath(6, 2.0, 3.0).q, 1.0);
  TransientDistributions distributions;
  ASSERT_TRUE(SolveTransient(chain, 50, {0.0}, distributions, progress));
  EXPECT_EQ(distributions.Probabilities(0), (std::vector<double>{1, 0, 0, 0, 0, 0}));
}

TEST(Transient, AbsorbingMarkingFillsTowardsItsAbsorptionProbability) {
  // 0 leaves at rate 1 for 1 and at rate 3 for 2, both absorbing:
  // p2(t) = 3/4 (1 - e^(-4t)).
  Progress progress;
  const UniformizedChain chain = Uniformize(Chain(3, {{0, 1, 1.0}, {0, 2, 3.0}}), 1.0);
  const std::vector<double> times{0.05, 0.2, 0.5, 1.0, 3.0, 8.0};
  TransientDistributions distributions;
  ASSERT_TRUE(SolveTransient(chain, 200, times, distributions, progress));
  double before = 0;
  for (std::size_t j = 0; j < times.size(); ++j) {
    const double t = times[j];
    const std::vector<double> pi = distributions.Probabilities(j);
    EXPECT_NEAR(pi[2], 0.75 * (1 - std::exp(-4 * t)), 1e-12) << t;
    EXPECT_NEAR(pi[0], std::exp(-4 * t), 1e-12) << t;
    EXPECT_GT(pi[2], before);
    before = pi[2];
  }
}

TEST(Transient, OnlyAbsorbingMarkingsStayInTheInitialMarking) {
  Progress progress;
  const UniformizedChain chain = Uniformize(Chain(3, {}), 1.0);
  EXPECT_EQ(chain.lambda, 0.0);
  TransientDistributions distributions;
  ASSERT_TRUE(SolveTransient(chain, 10, {0.0, 1.0, 1e9}, distributions, progress));
  for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(distributions.Probabilities(j), (std::vector<double>{1, 0, 0})) << j;
}

TEST(Transient, LargeLambdaTimesTimeGivesProbabilities) {
  // Lambda t = 30,000: e^(-Lambda t) is 0 even in 80 bits.
  const ChainCase chain = BirthDeath(4, 0.5, 1.0);
  Progress progress;
  const UniformizedChain uniformized = Uniformize(chain.q, 1.0);
  ASSERT_EQ(uniformized.lambda, 1.5);
  const double t = 20000;
  TransientDistributions distributions;
  ASSERT_TRUE(SolveTransient(uniformized, 32000, {t}, distributions, progress));
  std::vector<double> pi = distributions.Probabilities(0);
  for (int m = 0; m < 4; ++m) EXPECT_NEAR(pi[m], chain.expected[m], 1e-9) << m;

  // Too few terms for that time: the truncated sum, next to nothing, and
  // never a NaN.
  ASSERT_TRUE(SolveTransient(uniformized, 500, {t}, distributions, progress));
  pi = distributions.Probabilities(0);
  for (double p : pi) {
    EXPECT_TRUE(std::isfinite(p));
    EXPECT_LT(p, 1e-100);
  }
}

TEST(Transient, PoissonWeights) {
  struct Case {
    double lambdaT;
    int k;
  };
  for (const Case c : {Case{0, 5}, Case{3, 40}, Case{700, 1200}, Case{800, 1300}, Case{12000, 14000},
                       Case{50000, 53000}}) {
    const std::vector<long double> w = PoissonWeights(c.lambdaT, c.k);
    ASSERT_EQ(w.size(), static_cast<std::size_t>(c.k) + 1);
    EXPECT_NEAR(static_cast<double>(TruncatedMass(w)), 1.0, 1e-12) << c.lambdaT;
    for (int i : {0, 1, c.k / 2, static_cast<int>(c.lambdaT), c.k}) {
      if (i > c.k) continue;
      const double log = c.lambdaT > 0 ? -c.lambdaT + i * std::log(c.lambdaT) - std::lgamma(i + 1.0)
                                       : (i == 0 ? 0.0 : -INFINITY);
      const double expected = std::exp(log);
      // The reference, in doubles, is the less exact side.
      EXPECT_NEAR(static_cast<double>(w[i]), expected, 1e-9 * expected + 1e-300) << c.lambdaT << " " << i;
    }
  }
  EXPECT_EQ(TruncatedMass(PoissonWeights(INFINITY, 10)), 0.0L);
  EXPECT_EQ(PoissonWeights(NAN, 2), (std::vector<long double>{1, 0, 0}));
}

TEST(Transient, NormalisationScalesLambda) {
  const Generator q = BirthDeath(6, 2.0, 3.0).q;  // largest exit rate 5
  EXPECT_EQ(Uniformize(q, 1.0).lambda, 5.0);
  EXPECT_EQ(Uniformize(q, 2.0).lambda, 10.0);
  EXPECT_EQ(Uniformize(q, 0.0).lambda, 5.0);
  EXPECT_EQ(Uniformize(q, -3.0).lambda, 5.0);
}

TEST(Transient, OneProductAtTheLeast) {
  Progress progress;
  const UniformizedChain chain = Uniformize(Cycle().q, 1.0);  // Lambda 4
  // At Lambda t = 1 the two terms weigh e^-1 each; p_1 = (0.75, 0.25, 0, 0, 0).
  for (int k : {1, 0}) {
    TransientDistributions distributions;
    ASSERT_TRUE(SolveTransient(chain, k, {0.25}, distributions, progress));
    const std::vector<double> pi = distributions.Probabilities(0);
    const std::vector<double> expected{1.75 / std::exp(1.0), 0.25 / std::exp(1.0), 0, 0, 0};
    ASSERT_EQ(pi.size(), expected.size());
    for (std::size_t m = 0; m < pi.size(); ++m) EXPECT_NEAR(pi[m], expected[m], 1e-15) << k << " " << m;
  }
}

TEST(Transient, StopsBetweenProducts) {
  HistoryProgress progress;
  progress.stopAfterDispatches = 3;
  const UniformizedChain chain = Uniformize(Cycle().q, 1.0);
  TransientDistributions distributions;
  EXPECT_FALSE(SolveTransient(chain, 10, {1.0}, distributions, progress));
  EXPECT_EQ(progress.statuses, std::vector<std::string>{kPrepareVectorsStatus});
  EXPECT_EQ(progress.gauges, (std::vector<int>{10, 20, 30}));
}

TEST(Transient, GaugeIsSetOnlyWhenItChanges) {
  HistoryProgress progress;
  const UniformizedChain chain = Uniformize(Cycle().q, 1.0);
  TransientDistributions distributions;
  ASSERT_TRUE(SolveTransient(chain, 400, {1.0, 2.0}, distributions, progress));
  EXPECT_EQ(progress.gauges.size(), 101u);  // 0 .. 100
  EXPECT_EQ(progress.dispatches, 400);
}

TEST(Transient, StopLeavesTheProbabilitiesAsTheyWere) {
  const UniformizedChain chain = Uniformize(Cycle().q, 1.0);
  RecordingProgress progress;
  progress.stopAfterDispatches = 5;
  TransientDistributions distributions;
  distributions.sums = {{42.0L}};
  EXPECT_FALSE(SolveTransient(chain, 20, {1.0}, distributions, progress));
  EXPECT_EQ(distributions.Probabilities(0), std::vector<double>{42.0});
}

}  // namespace
}  // namespace tessaly::performance
