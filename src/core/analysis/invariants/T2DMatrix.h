#pragma once

#include <span>
#include <string>
#include <vector>

namespace tessaly::invariants {

// A dense matrix of doubles with a label per row and per column, as the
// invariants window shows it: entry 0 of each label list is the grid's empty
// corner cell, entry r+1 labels row r and entry c+1 labels column c.
class T2DMatrix {
 public:
  T2DMatrix() = default;

  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Keeps the entries inside the new bounds; new entries are 0. Labels are
  // the caller's.
  void SetSize(int rows, int cols);
  // 0 outside the bounds.
  double Get(int r, int c) const;
  // Ignored outside the bounds.
  void Set(int r, int c, double value);
  // The entries right of c move left; the label of column c goes too.
  void DeleteColumn(int c);
  // The entries below r move up; the row's label is left to the caller.
  void DeleteRow(int r);

  std::vector<std::string>& RowLabels() { return rowLabels_; }
  const std::vector<std::string>& RowLabels() const { return rowLabels_; }
  std::vector<std::string>& ColLabels() { return colLabels_; }
  const std::vector<std::string>& ColLabels() const { return colLabels_; }

  // --- whole rows, for the elimination
  std::span<const double> Row(int r) const;
  void AppendRow(std::span<const double> values);
  // Keeps the rows whose flag is set, in order, in one pass; labels are the
  // caller's.
  void KeepRows(const std::vector<char>& keep);
  // True also for a matrix without entries.
  bool AllZero() const;
  // Rows become columns, and the label lists swap.
  T2DMatrix Transposed() const;

 private:
  int rows_ = 0, cols_ = 0;
  std::vector<double> cells_;  // row by row
  std::vector<std::string> rowLabels_{""}, colLabels_{""};
};

}  // namespace tessaly::invariants
