/*
 * Computes semi-flows by Farkas elimination over two matrices owned by the caller. Each Step
 * cancels C's first column by pairing every row that is positive there with every row that is
 * negative, and repeats each combination on D. It then drops the used rows and repeated D rows
 * before deleting the column. Both size limits are checked before any row is appended, so a
 * refused step leaves C and D untouched.
 */
#include "analysis/invariants/Elimination.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "analysis/invariants/IncidenceMatrix.h"

namespace tessaly::invariants {

namespace {

// Kept in increasing order so that NormaliseRow can stop at the first prime above the largest
// entry.
constexpr int kPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37, 41,
                           43, 47, 53, 59, 61, 67, 71, 73, 79, 83, 89, 97, 101};

bool DividesAll(const std::vector<double>& values, int prime) {
  return std::all_of(values.begin(), values.end(),
                     [prime](double v) { return std::fmod(std::nearbyint(v), prime) == 0; });
}

// Mixes the bit pattern of each entry in order, so the same values in a different order hash
// differently.
struct RowHash {
  const T2DMatrix* d;
  std::size_t operator()(int r) const {
    std::uint64_t h = 1469598103934665603ull;
    for (const double v : d->Row(r)) {
      // 0 and -0 compare equal, so they must hash alike.
      h = (h ^ (v == 0 ? 0 : std::bit_cast<std::uint64_t>(v))) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
  }
};

struct RowEqual {
  const T2DMatrix* d;
  bool operator()(int a, int b) const { return std::ranges::equal(d->Row(a), d->Row(b)); }
};

}  // namespace

void NormaliseRow(std::vector<double>& values) {
  // Example: {4, 6, 0} holds no 1. 2 divides every entry, giving {2, 3, 0} with m 3. The next pass
  // finds that neither 2 nor 3 divides every entry, and it stops at 5 > 3.
  if (std::find(values.begin(), values.end(), 1.0) != values.end()) return;
  if (values.empty()) return;
  double m = *std::max_element(values.begin(), values.end());
  bool divided = true;
  while (divided) {
    divided = false;
    for (const int prime : kPrimes) {
      if (prime > m) break;
      if (DividesAll(values, prime)) {
        for (double& v : values) v /= prime;
        m /= prime;
        divided = true;
        break;  // and try again from 2
      }
    }
  }
}

Elimination::Elimination(T2DMatrix& c, T2DMatrix& d, int rowLimit) : c_(c), d_(d), rowLimit_(rowLimit) {
  LabelInvariants();
}

void Elimination::Run() {
  while (!Step()) {
  }
}

bool Elimination::Step() {
  if (finished_) return true;
  // Nothing left that a firing changes (a net of test arcs only, say).
  if (c_.AllZero()) {
    Finish();
    return true;
  }
  std::vector<int> positive, negative;
  for (int r = 0; r < c_.Rows(); ++r) {
    const double v = c_.Get(r, 0);
    if (v > 0) positive.push_back(r);
    if (v < 0) negative.push_back(r);
  }
  // Counts the rows after this step: the untouched rows plus one per positive-negative pair. For
  // example, 10 rows with 3 positive and 2 negative give 10 - 5 + 6 = 11. The long long arithmetic
  // keeps the product from overflowing int.
  const long long rowsAfter = static_cast<long long>(c_.Rows()) - static_cast<long long>(positive.size()) -
                              static_cast<long long>(negative.size()) +
                              static_cast<long long>(positive.size()) * static_cast<long long>(negative.size());
  // Label index 1 is used as column 0's name; with fewer labels the message shows an empty name.
  const std::string column = c_.ColLabels().size() > 1 ? c_.ColLabels()[1] : std::string();
  if (rowsAfter > rowLimit_) {
    throw InvariantsError("Structural analysis stopped: eliminating \"" + column + "\" would need " +
                          std::to_string(rowsAfter) + " rows, more than the limit of " +
                          std::to_string(rowLimit_) + ".");
  }
  const long long width = static_cast<long long>(c_.Cols()) + d_.Cols();
  if (rowsAfter * width > kEntryLimit) {
    throw InvariantsError("Structural analysis stopped: eliminating \"" + column + "\" would need " +
                          std::to_string(rowsAfter) + " rows of " + std::to_string(width) +
                          " entries, more than the limit of " + std::to_string(kEntryLimit) + " entries.");
  }

  const int cCols = c_.Cols(), dCols = d_.Cols();
  std::vector<double> combined(static_cast<std::size_t>(cCols + dCols));
  for (const int i : positive) {
    for (const int j : negative) {
      // a > 0 and -b > 0: the new row is a non-negative combination of two
      // rows whose entries in column 0 cancel.
      const double a = c_.Get(i, 0), b = c_.Get(j, 0);
      const auto ci = c_.Row(i), cj = c_.Row(j), di = d_.Row(i), dj = d_.Row(j);
      // Example: a = 2 and b = -3 give 2 * row j + 3 * row i, whose column-0 entry is 2 * (-3) + 3
      // * 2 = 0. Both factors are positive, so D stays non-negative.
      for (int k = 0; k < cCols; ++k) combined[static_cast<std::size_t>(k)] = a * cj[k] - b * ci[k];
      for (int k = 0; k < dCols; ++k) combined[static_cast<std::size_t>(cCols + k)] = a * dj[k] - b * di[k];
      NormaliseRow(combined);
      c_.AppendRow(std::span<const double>(combined).first(static_cast<std::size_t>(cCols)));
      d_.AppendRow(std::span<const double>(combined).subspan(static_cast<std::size_t>(cCols)));
      c_.RowLabels().push_back("(" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ")");
    }
  }

  // Sized after the appends, so the new rows are kept by default and only the rows that were
  // non-zero in column 0 are dropped.
  std::vector<char> keep(static_cast<std::size_t>(c_.Rows()), 1);
  for (const int r : positive) keep[static_cast<std::size_t>(r)] = 0;
  for (const int r : negative) keep[static_cast<std::size_t>(r)] = 0;
  KeepRows(keep);
  RemoveDuplicateRows();
  LabelInvariants();
  ++columnsDone_;

  // C may already be zero at this point. Otherwise the column is deleted and the same check runs
  // on what remains.
  if (c_.AllZero()) {
    Finish();
    return true;
  }
  c_.DeleteColumn(0);
  if (c_.AllZero()) {
    Finish();
    return true;
  }
  return false;
}

void Elimination::KeepRows(const std::vector<char>& keep) {
  c_.KeepRows(keep);
  d_.KeepRows(keep);
  // Row labels hold one leading entry, so row r's label is old[r + 1]. That leading entry stays
  // first, and each kept row's label follows in order.
  std::vector<std::string>& old = c_.RowLabels();
  std::vector<std::string> labels{old.empty() ? std::string() : old.front()};
  for (std::size_t r = 0; r < keep.size(); ++r) {
    if (keep[r] && r + 1 < old.size()) labels.push_back(std::move(old[r + 1]));
  }
  old = std::move(labels);
}

void Elimination::Finish() {
  finished_ = true;
  // Found only when D still has a row; with none left, the net has no semi-flow.
  found_ = d_.Rows() > 0;
}

void Elimination::RemoveDuplicateRows() {
  // Keeps the first of equal rows, in order: what scanning the pairs and
  // deleting the later row of the first equal pair, again and again, leaves.
  std::unordered_set<int, RowHash, RowEqual> seen(static_cast<std::size_t>(d_.Rows()), RowHash{&d_}, RowEqual{&d_});
  std::vector<char> keep(static_cast<std::size_t>(d_.Rows()), 1);
  bool any = false;
  for (int r = 0; r < d_.Rows(); ++r) {
    if (!seen.insert(r).second) {
      keep[static_cast<std::size_t>(r)] = 0;
      any = true;
    }
  }
  if (!any) return;
  KeepRows(keep);
}

void Elimination::LabelInvariants() {
  std::vector<std::string>& labels = d_.RowLabels();
  // Keeps the leading label and renumbers every row, so after each change of rows the labels read
  // Inv 1 to Inv n.
  labels.resize(1);
  for (int r = 1; r <= d_.Rows(); ++r) labels.push_back("Inv " + std::to_string(r));
}

}  // namespace tessaly::invariants
