#pragma once

#include <Eigen/SparseCore>
#include <cfloat>
#include <cmath>
#include <vector>

namespace tessaly::performance {

// An incomplete LU factorisation without fill (ILU(0)) as a preconditioner
// for Eigen's iterative solvers: L and U keep exactly the pattern of the
// matrix, in place of its entries. On the balance equations of a Markov
// chain it costs one pass over the matrix and brings BiCGSTAB to rounding in
// a few dozen iterations. Eigen's threshold variant with fill
// (IncompleteLUT) was still factoring a chain of half a million markings
// after 48 s of processor time and 590 MB, where this one takes under a
// second and the matrix's own memory.
class IncompleteLU {
 public:
  static constexpr double kPivotTolerance = 64 * DBL_EPSILON;

  using Matrix = Eigen::SparseMatrix<double, Eigen::RowMajor>;
  using StorageIndex = int;
  enum { ColsAtCompileTime = Eigen::Dynamic, MaxColsAtCompileTime = Eigen::Dynamic };

  IncompleteLU() = default;
  template <typename MatrixType>
  IncompleteLU& analyzePattern(const MatrixType&) {
    return *this;
  }
  template <typename MatrixType>
  IncompleteLU& factorize(const MatrixType& m) {
    Factor(m);
    return *this;
  }
  template <typename MatrixType>
  IncompleteLU& compute(const MatrixType& m) {
    Factor(m);
    return *this;
  }
  Eigen::Index rows() const { return lu_.rows(); }
  Eigen::Index cols() const { return lu_.cols(); }
  // NumericalIssue when a diagonal entry is missing or a pivot vanishes.
  Eigen::ComputationInfo info() const { return info_; }

  // (LU)^-1 b: the unit lower triangle forwards, the upper one backwards.
  template <typename Rhs>
  Eigen::VectorXd solve(const Rhs& b) const {
    Eigen::VectorXd x = b;
    const int n = static_cast<int>(lu_.rows());
    const int* start = lu_.outerIndexPtr();
    const int* column = lu_.innerIndexPtr();
    const double* value = lu_.valuePtr();
    for (int i = 0; i < n; ++i) {
      double sum = x[i];
      for (int p = start[i]; p < diagonal_[i]; ++p) sum -= value[p] * x[column[p]];
      x[i] = sum;
    }
    for (int i = n - 1; i >= 0; --i) {
      double sum = x[i];
      for (int p = diagonal_[i] + 1; p < start[i + 1]; ++p) sum -= value[p] * x[column[p]];
      x[i] = sum / value[diagonal_[i]];
    }
    return x;
  }

 private:
  void Factor(const Matrix& m);

  Matrix lu_;
  std::vector<int> diagonal_;  // the position of each row's diagonal entry
  Eigen::ComputationInfo info_ = Eigen::Success;
};

// Row by row (the IKJ order): row i takes, for each k < i in its pattern,
// L[i][k] = A[i][k] / U[k][k] and subtracts L[i][k] times row k of U from
// the entries of row i that it already holds; entries outside the pattern
// are dropped.
inline void IncompleteLU::Factor(const Matrix& m) {
  lu_ = m;
  lu_.makeCompressed();
  const int n = static_cast<int>(lu_.rows());
  const int* start = lu_.outerIndexPtr();
  const int* column = lu_.innerIndexPtr();
  double* value = lu_.valuePtr();
  diagonal_.assign(static_cast<std::size_t>(n), -1);
  std::vector<int> where(static_cast<std::size_t>(n), -1);  // position of column j in the current row
  info_ = Eigen::Success;
  for (int i = 0; i < n; ++i) {
    for (int p = start[i]; p < start[i + 1]; ++p) {
      where[column[p]] = p;
      if (column[p] == i) diagonal_[i] = p;
    }
    if (diagonal_[i] < 0) {
      info_ = Eigen::NumericalIssue;
      return;
    }
    const double original = value[diagonal_[i]];
    for (int p = start[i]; p < diagonal_[i]; ++p) {
      const int k = column[p];
      value[p] /= value[diagonal_[k]];
      for (int q = diagonal_[k] + 1; q < start[k + 1]; ++q)
        if (const int w = where[column[q]]; w >= 0) value[w] -= value[p] * value[q];
    }
    // A pivot that cancels to rounding against its diagonal is what a set of
    // markings that cannot be left leaves: the chain has no single answer.
    const double pivot = value[diagonal_[i]];
    if (!std::isfinite(pivot) || !(std::fabs(pivot) > kPivotTolerance * std::fabs(original))) {
      info_ = Eigen::NumericalIssue;
      return;
    }
    for (int p = start[i]; p < start[i + 1]; ++p) where[column[p]] = -1;
  }
}

}  // namespace tessaly::performance
