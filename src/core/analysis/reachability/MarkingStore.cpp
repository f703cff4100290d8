/*
 * Packs each marking's values into a fixed-size byte row and appends it to one flat buffer, so two
 * equal markings always have equal rows. Layout gives every position an offset: a continuous
 * position takes the eight bytes of a double, and a discrete one takes a cell of the current
 * width. Append encodes into scratch_. When a value does not fit, it calls Widen, which re-encodes
 * every stored row at twice the width and installs the new layout, and then the append is retried.
 * Value, Read and Encode all use the current width, so the offsets must be recomputed whenever the
 * width changes.
 */
#include "analysis/reachability/MarkingStore.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "analysis/reachability/MemoryBudget.h"
#include "model/Unbounded.h"

namespace tessaly::reachability {

namespace {

// The highest code of a cell: it stands for the unbounded value.
std::uint64_t Highest(std::size_t cellBytes) { return (std::uint64_t{1} << (8 * cellBytes)) - 1; }

// Writes the low cellBytes bytes of the code. Callers pass 1, 2 or 4 here and send 8-byte cells to
// StoreDouble instead. memcpy is needed because cells are packed without padding, so a cell need
// not be aligned.
void Store(std::uint8_t* at, std::uint64_t code, std::size_t cellBytes) {
  switch (cellBytes) {
    case 1: *at = static_cast<std::uint8_t>(code); break;
    case 2: { const auto c = static_cast<std::uint16_t>(code); std::memcpy(at, &c, 2); break; }
    default: { const auto c = static_cast<std::uint32_t>(code); std::memcpy(at, &c, 4); break; }
  }
}

std::uint64_t Load(const std::uint8_t* at, std::size_t cellBytes) {
  switch (cellBytes) {
    case 1: return *at;
    case 2: { std::uint16_t c; std::memcpy(&c, at, 2); return c; }
    default: { std::uint32_t c; std::memcpy(&c, at, 4); return c; }
  }
}

void StoreDouble(std::uint8_t* at, double value) { std::memcpy(at, &value, sizeof value); }

double LoadDouble(const std::uint8_t* at) {
  double value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

MarkingStore::MarkingStore(std::vector<bool> continuous) : continuous_(std::move(continuous)) { Layout(); }

// Offsets are packed without padding. For example, flags {false, true, false} with 1-byte cells
// give offsets 0, 1 and 9, and a 10-byte row.
void MarkingStore::Layout() {
  offset_.clear();
  rowBytes_ = 0;
  for (const bool continuous : continuous_) {
    offset_.push_back(rowBytes_);
    rowBytes_ += continuous ? sizeof(double) : cellBytes_;
  }
}

// A discrete value fits a narrower cell only when it is whole, non-negative and below the highest
// code, which is kept for the unbounded value. With 1-byte cells, 254 fits, but 255 and 2.5 do
// not.
bool MarkingStore::Fits(double value, std::size_t cellBytes) const {
  if (cellBytes == sizeof(double) || value == model::kUnbounded) return true;
  // The range test goes first, so that the conversion is defined.
  return value >= 0 && value < static_cast<double>(Highest(cellBytes)) &&
         value == static_cast<double>(static_cast<std::uint32_t>(value));
}

double MarkingStore::ValueIn(const std::uint8_t* at, std::size_t position) const {
  // Continuous positions and 8-byte cells both hold the raw double, so they decode the same way.
  if (continuous_[position] || cellBytes_ == sizeof(double)) return LoadDouble(at);
  const std::uint64_t code = Load(at, cellBytes_);
  return code == Highest(cellBytes_) ? model::kUnbounded : static_cast<double>(code);
}

void MarkingStore::Read(std::size_t m, std::vector<double>& values) const {
  values.resize(continuous_.size());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = Value(m, i);
}

bool MarkingStore::EncodeAtAnyWidth(std::size_t position, double value, std::uint8_t* row) const {
  std::uint8_t* at = row + offset_[position];
  if (continuous_[position] || cellBytes_ == sizeof(double)) {
    StoreDouble(at, value);
  } else if (!Fits(value, cellBytes_)) {
    return false;
  } else {
    Store(at, value == model::kUnbounded ? Highest(cellBytes_) : static_cast<std::uint64_t>(value), cellBytes_);
  }
  return true;
}

bool MarkingStore::Encode(std::span<const double> values, std::vector<std::uint8_t>& row) const {
  // Sizing the row to rowBytes_ lets one buffer be reused across calls. When a value fails, the
  // function returns early and leaves the row partly written.
  row.resize(rowBytes_);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!EncodeAt(i, values[i], row.data())) return false;
  }
  return true;
}

// Eight bytes at a time: rows are short, and a call to memcmp for each
// comparison costs more than the comparison.
bool MarkingStore::SameRow(const std::uint8_t* a, const std::uint8_t* b) const {
  std::size_t i = 0;
  for (; i + 8 <= rowBytes_; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    if (x != y) return false;
  }
  for (; i < rowBytes_; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

void MarkingStore::Append(std::span<const double> values) {
  if (values.size() != continuous_.size()) throw std::logic_error("a marking must have a value per position");
  while (!Encode(values, scratch_)) Widen(cellBytes_ * 2);
  rows_.insert(rows_.end(), scratch_.begin(), scratch_.end());
  ++count_;
}

// Every row is decoded at the old width and written again at the new one.
void MarkingStore::Widen(std::size_t cellBytes) {
  // A temporary store with the new width builds the new rows while Read can still decode the old
  // ones. Only after that are its offsets, row size and rows taken over.
  MarkingStore wider(continuous_);
  wider.cellBytes_ = cellBytes;
  wider.Layout();
  wider.rows_.reserve(count_ * wider.rowBytes_);
  std::vector<double> values;
  for (std::size_t m = 0; m < count_; ++m) {
    Read(m, values);
    wider.Encode(values, wider.scratch_);
    wider.rows_.insert(wider.rows_.end(), wider.scratch_.begin(), wider.scratch_.end());
  }
  cellBytes_ = cellBytes;
  offset_ = std::move(wider.offset_);
  rowBytes_ = wider.rowBytes_;
  rows_ = std::move(wider.rows_);
}

// memmove rather than memcpy, because `from` may equal `to`.
void MarkingStore::MoveRow(std::size_t from, std::size_t to) {
  std::memmove(rows_.data() + to * rowBytes_, rows_.data() + from * rowBytes_, rowBytes_);
}

// resize keeps the vector's capacity, so MemoryBytes does not drop after a truncation.
void MarkingStore::Truncate(std::size_t count) {
  count_ = count;
  rows_.resize(count * rowBytes_);
}

// Rows are counted as bytes, so the element size is 1 and the extra need is markings × rowBytes_.
std::uint64_t MarkingStore::GrowthBytes(std::size_t markings) const {
  return reachability::GrowthBytes(rows_.size(), rows_.capacity(), 1, markings * rowBytes_);
}

}  // namespace tessaly::reachability
