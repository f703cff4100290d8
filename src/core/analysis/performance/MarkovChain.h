#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

// A sparse matrix in compressed rows: the entries of row i lie at positions
// rowStart[i] .. rowStart[i+1]-1, in ascending column order.
struct CompressedRows {
  int rows = 0, columns = 0;
  std::vector<std::int64_t> rowStart{0};
  std::vector<std::int32_t> column;
  std::vector<double> value;

  // Appends an entry to the last row begun; columns must ascend.
  void Add(std::int32_t col, double v) {
    column.push_back(col);
    value.push_back(v);
  }
  // Ends the current row.
  void EndRow() {
    rowStart.push_back(static_cast<std::int64_t>(column.size()));
    ++rows;
  }
};

// The generator Q of a continuous-time Markov chain over N markings: the
// rates between different markings in compressed rows (one entry per target,
// the rates of several arcs to one target summed), and the diagonal, minus
// the sum of every rate leaving the marking (self-loops included, so a row
// with a self-loop does not sum to zero).
struct Generator {
  int size = 0;
  CompressedRows offDiagonal;
  std::vector<double> diagonal;
};

enum class SolveOutcome {
  Solved,
  Stopped,        // the user asked to stop (Break)
  ZeroPivot,      // the system is singular as eliminated: no probabilities
  Rejected,       // Seidel: diverged on every restart, or the sum is not 1
  OutOfMemory,    // the elimination's fill would not fit
};

// The status lines the solvers show.
inline constexpr const char* kGaussPhase1Status = "Now : Solving Linear Equations Sistem. Phase 1";
inline constexpr const char* kGaussPhase2Status = "Now : Solving Linear Equations Sistem. ";

// What the elimination may take for its factors, in bytes, before it refuses
// with OutOfMemory.
inline constexpr std::size_t kGaussMemoryBudget = std::size_t{1500} * 1000 * 1000;

// Stationary probabilities by Gaussian elimination without pivoting of the
// augmented system: for r < N-1 row r is column r of Q (the balance equation
// of marking r) with right-hand side 0; row N-1 is all ones with right-hand
// side 1. Gives the dense algorithm's answers to rounding. Progress: gauge
// and events between back-substitution rows, where a stop is seen (and now
// and then during the elimination, which is where the time goes).
// Probabilities are written only when Solved.
SolveOutcome SolveGauss(const Generator& q, std::vector<double>& probabilities, Progress& progress,
                        std::size_t memoryBudget = kGaussMemoryBudget);

struct SeidelSettings {
  double precision = 0.000001;  // the residual to reach
  long long sweeps = 100;       // S: the budget is N x S single updates
};

// The Gauss-Seidel iteration on the same system with restarts, the residual
// rule and the sum check; Rejected means the caller falls back to
// SolveKrylov, then to Gauss. When an attempt that did not diverge is
// rejected, its last iterate goes to `lastIterate` (if given), a start for
// the fallback.
SolveOutcome SolveSeidel(const Generator& q, const SeidelSettings& settings, std::vector<double>& probabilities,
                         Progress& progress, std::vector<double>* lastIterate = nullptr);

// Stationary probabilities by BiCGSTAB with an incomplete LU factorisation,
// for the chains Seidel leaves above the precision, before Gauss is tried. Solved only when the augmented system's residual
// is below `precision`; Rejected when the iteration fails or stays above it.
// Shows kKrylovStatus; events after the factorisation and after the
// iteration, where a stop is seen. Probabilities are written only when Solved.
inline constexpr const char* kKrylovStatus = "Now : Seidel did not converge. Solving by BiCGSTAB.";
// A `start` of N entries (Seidel's last iterate) is the first guess, scaled
// to fit the balance equations best; without one the iteration starts at 0.
SolveOutcome SolveKrylov(const Generator& q, double precision, std::vector<double>& probabilities,
                         Progress& progress, const std::vector<double>* start = nullptr);

// The status lines of the transient solution.
inline constexpr const char* kUniformizeStatus = "Now: Filling stochastic matrix";
inline constexpr const char* kPrepareVectorsStatus = "Now: Preparing P-vectors";

// The uniformized chain P = I + Q / Lambda, Lambda = normalisation x the
// greatest |Q[m][m]|. Lambda 0 (only absorbing markings) leaves P = I.
struct UniformizedChain {
  double lambda = 0;
  CompressedRows p;  // rows of P, diagonal included
};
UniformizedChain Uniformize(const Generator& q, double normalisation);

// The probabilities of the markings at several times, as summed in
// extended precision.
struct TransientDistributions {
  std::vector<std::vector<long double>> sums;  // one per time, in the order asked
  // pi(t) of the time at `index`, in doubles.
  std::vector<double> Probabilities(std::size_t index) const;
};

// pi(t) = sum over r = 0..k of Poisson(r; Lambda t) p_r for every t of
// `times`, p_0 the unit vector of marking 0 and p_r = p_(r-1) P, the weights
// carried in extended precision and scaled so that a large Lambda t never
// underflows to nothing. Each term is made once and added into every time's
// sum (where its weight is not negligible) before the next is made, so the memory is one vector per time and two
// more, whatever k. A k below 1 is taken as 1. Progress: the status, the
// gauge at r / k (set when it changes) and events after every product, where
// a stop is seen; a stop returns false and leaves `distributions` as it was.
bool SolveTransient(const UniformizedChain& chain, int k, const std::vector<double>& times,
                    TransientDistributions& distributions, Progress& progress);

// The weights w_0 .. w_k of SolveTransient: Poisson(i; lambdaT) for i <= k.
// While e^(-lambdaT) is a normal number they follow the recurrence
// w_0 = e^(-lambdaT), w_i = w_(i-1) lambdaT / i; beyond, they start from the
// largest weight within 0..k, taken from its logarithm, and run outwards, so
// nothing underflows that matters. When k is far below lambdaT every weight
// is negligible and so is their sum: the truncation then loses the mass, as
// it does in the recurrence, and TruncatedMass tells how much is left.
std::vector<long double> PoissonWeights(double lambdaT, int k);
long double TruncatedMass(const std::vector<long double>& weights);

}  // namespace tessaly::performance
