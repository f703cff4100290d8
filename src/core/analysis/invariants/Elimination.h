#pragma once

#include <vector>

#include "analysis/invariants/T2DMatrix.h"

namespace tessaly::invariants {

// The most rows the matrices may reach while a column is eliminated. The
// number of rows can grow with the product of the positive and negative rows
// at every column; nets of a few dozen places and transitions stay far below
// this, while a net that would need more is stopped before any memory goes.
inline constexpr int kRowLimit = 20000;
// The most entries C and D may hold together (320 MB of doubles), for nets so
// wide that fewer rows already fill the memory.
inline constexpr long long kEntryLimit = 40'000'000;

// Divides a combined row (its C part followed by its D part, as one vector)
// by the primes up to 101 that divide all its entries, so that the entries
// stay small. A row holding an entry equal to 1 is left as it is.
void NormaliseRow(std::vector<double>& values);

// Eliminates the columns of C one by one (Farkas' algorithm), combining rows
// of opposite signs and carrying the same combinations out on D. Starting
// from C = the incidence matrix (or its transpose) and D = the identity, the
// rows of D left once C is zero are the semi-flows (P- or T-invariants): each
// is a non-negative combination that no column of C changes.
//
// After a column, rows that still have a non-zero entry in it are gone even
// when they all share one sign: such a row would change under a firing, so it
// is no invariant. Rows whose D part repeats an earlier one go at once too
// (their C parts are then equal as well, since each C row is its D row times
// the original C), which keeps the growth down.
class Elimination {
 public:
  // C and D have the same rows and belong to the caller; they must outlive
  // this. D's row labels are kept as "Inv 1", "Inv 2", ...
  Elimination(T2DMatrix& c, T2DMatrix& d, int rowLimit = kRowLimit);

  // Eliminates C's first column and returns Finished(). Raises
  // InvariantsError, with C and D as they were, when the column would take
  // the matrices beyond the row limit or the entry limit.
  bool Step();
  // Steps until finished.
  void Run();

  bool Finished() const { return finished_; }
  // Once finished: C is all zero (or has no columns) and D holds at least
  // one row.
  bool Found() const { return found_; }
  int ColumnsDone() const { return columnsDone_; }

 private:
  // Keeps the flagged rows of C and D, and C's labels with them.
  void KeepRows(const std::vector<char>& keep);
  void Finish();
  void RemoveDuplicateRows();
  void LabelInvariants();

  T2DMatrix& c_;
  T2DMatrix& d_;
  int rowLimit_;
  int columnsDone_ = 0;
  bool finished_ = false, found_ = false;
};

}  // namespace tessaly::invariants
