/*
 * Implements the labelled dense matrix over one row-major vector in which entry (r, c) sits at r *
 * cols + c. Each operation that changes the shape rebuilds or compacts that vector and keeps rows_
 * and cols_ in step with its length. Only DeleteColumn and Transposed touch the labels; the other
 * operations leave them to the caller.
 */
#include "analysis/invariants/T2DMatrix.h"

#include <algorithm>
#include <cstddef>

namespace tessaly::invariants {

namespace {
std::size_t Index(int r, int c, int cols) {
  return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c);
}
}  // namespace

void T2DMatrix::SetSize(int rows, int cols) {
  // A negative size is taken as 0.
  rows = std::max(rows, 0);
  cols = std::max(cols, 0);
  // A new vector is needed because the row stride changes with the column count; e.g. going from 2
  // by 3 to 2 by 2 copies entries (0,0), (0,1), (1,0) and (1,1).
  std::vector<double> cells(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0.0);
  for (int r = 0; r < std::min(rows, rows_); ++r) {
    for (int c = 0; c < std::min(cols, cols_); ++c) cells[Index(r, c, cols)] = cells_[Index(r, c, cols_)];
  }
  cells_ = std::move(cells);
  rows_ = rows;
  cols_ = cols;
}

double T2DMatrix::Get(int r, int c) const {
  if (r < 0 || r >= rows_ || c < 0 || c >= cols_) return 0;
  return cells_[Index(r, c, cols_)];
}

void T2DMatrix::Set(int r, int c, double value) {
  if (r < 0 || r >= rows_ || c < 0 || c >= cols_) return;
  cells_[Index(r, c, cols_)] = value;
}

void T2DMatrix::DeleteColumn(int c) {
  if (c < 0 || c >= cols_) return;
  // Compacts in place: the write index never passes the read index, so no entry is overwritten
  // before it is read.
  std::size_t out = 0;
  for (int r = 0; r < rows_; ++r) {
    for (int k = 0; k < cols_; ++k) {
      if (k != c) cells_[out++] = cells_[Index(r, k, cols_)];
    }
  }
  cells_.resize(out);
  --cols_;
  // Column c's label sits at c + 1 because entry 0 is the corner; a label list too short for it is
  // left as it is.
  if (static_cast<std::size_t>(c) + 1 < colLabels_.size()) colLabels_.erase(colLabels_.begin() + c + 1);
}

void T2DMatrix::DeleteRow(int r) {
  if (r < 0 || r >= rows_) return;
  const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(Index(r, 0, cols_));
  cells_.erase(first, first + cols_);
  --rows_;
}

std::span<const double> T2DMatrix::Row(int r) const {
  // No bounds check here: r must name an existing row.
  return {cells_.data() + Index(r, 0, cols_), static_cast<std::size_t>(cols_)};
}

void T2DMatrix::AppendRow(std::span<const double> values) {
  // Values beyond a row's width are dropped, and a short row is padded with zeros.
  const std::size_t n = std::min(values.size(), static_cast<std::size_t>(cols_));
  cells_.insert(cells_.end(), values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
  cells_.resize(cells_.size() + (static_cast<std::size_t>(cols_) - n), 0.0);
  ++rows_;
}

void T2DMatrix::KeepRows(const std::vector<char>& keep) {
  int out = 0;
  for (int r = 0; r < rows_; ++r) {
    // Rows past the end of the flags are dropped as well.
    if (static_cast<std::size_t>(r) >= keep.size() || !keep[static_cast<std::size_t>(r)]) continue;
    // Since out never exceeds r, copying a row up never overwrites a row not yet visited.
    if (out != r) std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(Index(r, 0, cols_)), cols_,
                              cells_.begin() + static_cast<std::ptrdiff_t>(Index(out, 0, cols_)));
    ++out;
  }
  rows_ = out;
  // The vector shrinks to exactly out whole rows.
  cells_.resize(Index(out, 0, cols_));
}

bool T2DMatrix::AllZero() const {
  return std::all_of(cells_.begin(), cells_.end(), [](double v) { return v == 0; });
}

T2DMatrix T2DMatrix::Transposed() const {
  T2DMatrix t;
  t.SetSize(cols_, rows_);
  for (int r = 0; r < rows_; ++r) {
    // In t the row stride is this matrix's row count, hence rows_ in the index.
    for (int c = 0; c < cols_; ++c) t.cells_[Index(c, r, rows_)] = cells_[Index(r, c, cols_)];
  }
  t.rowLabels_ = colLabels_;
  t.colLabels_ = rowLabels_;
  return t;
}

}  // namespace tessaly::invariants
