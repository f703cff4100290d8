#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/Unbounded.h"

namespace tessaly::reachability {

// The values of a graph's markings, packed one row per marking.
//
// A discrete place holds whole token counts, which almost always fit a byte:
// its values take a cell of 1, 2 or 4 bytes, the same for every discrete
// position of the graph, with the cell's highest code standing for the
// unbounded value. The store starts with 1-byte cells and widens every row
// the first time a value does not fit (up to 8-byte cells holding the
// double itself, for a count that is not whole or too large). A continuous
// place's level is kept as its double, always.
//
// Encoding is a function of the value, so two markings are equal exactly
// when their rows are: the index compares rows as bytes.
class MarkingStore {
 public:
  explicit MarkingStore(std::vector<bool> continuous);

  std::size_t Count() const { return count_; }
  std::size_t PositionCount() const { return continuous_.size(); }
  // The bytes of one discrete cell: 1, 2, 4 or 8.
  std::size_t CellBytes() const { return cellBytes_; }
  std::size_t RowBytes() const { return rowBytes_; }

  double Value(std::size_t m, std::size_t position) const {
    const std::uint8_t* at = rows_.data() + m * rowBytes_ + offset_[position];
    if (cellBytes_ == 1 && !continuous_[position]) return *at == 0xff ? model::kUnbounded : *at;  // most nets
    return ValueIn(at, position);
  }
  void Read(std::size_t m, std::vector<double>& values) const;
  std::span<const std::uint8_t> Row(std::size_t m) const { return {rows_.data() + m * rowBytes_, rowBytes_}; }

  // The row `values` would have; false when they do not fit the cells.
  bool Encode(std::span<const double> values, std::vector<std::uint8_t>& row) const;
  // Writes one position's value into a row; false when it does not fit.
  // With a marking's row copied, a successor that differs in a few
  // positions is packed by writing only those.
  bool EncodeAt(std::size_t position, double value, std::uint8_t* row) const {
    if (cellBytes_ == 1 && value >= 0 && value < 255 && !continuous_[position] &&
        value == static_cast<double>(static_cast<std::uint8_t>(value))) {  // most token counts
      row[offset_[position]] = static_cast<std::uint8_t>(value);
      return true;
    }
    return EncodeAtAnyWidth(position, value, row);
  }
  // Whether two rows of this store are equal.
  bool SameRow(const std::uint8_t* a, const std::uint8_t* b) const;
  // Appends a marking, widening the cells first when its values need it.
  void Append(std::span<const double> values);
  // Copies row `from` over row `to` (to <= from) and keeps the first `count`.
  void MoveRow(std::size_t from, std::size_t to);
  void Truncate(std::size_t count);

  std::uint64_t MemoryBytes() const { return rows_.capacity(); }
  // What appending that many markings would allocate.
  std::uint64_t GrowthBytes(std::size_t markings) const;

 private:
  bool EncodeAtAnyWidth(std::size_t position, double value, std::uint8_t* row) const;
  bool Fits(double value, std::size_t cellBytes) const;
  double ValueIn(const std::uint8_t* at, std::size_t position) const;
  void Layout();
  void Widen(std::size_t cellBytes);

  std::vector<bool> continuous_;
  std::vector<std::size_t> offset_;  // of each position in a row
  std::size_t cellBytes_ = 1;
  std::size_t rowBytes_ = 0;
  std::size_t count_ = 0;
  std::vector<std::uint8_t> rows_;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace tessaly::reachability
