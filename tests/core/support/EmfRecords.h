#pragma once

// Reading back the Enhanced Metafiles that core writes, record by record.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tessaly::graphics::testing {

inline std::uint32_t Read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

struct EmfRecord {
  std::uint32_t type;
  std::size_t offset, size;
};

// Walks the file record by record, checking the framing on the way.
inline std::vector<EmfRecord> ParseEmf(const std::string& bytes) {
  std::vector<EmfRecord> records;
  for (std::size_t at = 0; at < bytes.size();) {
    EXPECT_LE(at + 8, bytes.size());
    const std::uint32_t size = Read32(bytes, at + 4);
    EXPECT_EQ(size % 4, 0u) << "record at " << at;
    EXPECT_GE(size, 8u);
    EXPECT_LE(at + size, bytes.size());
    if (size < 8 || at + size > bytes.size()) break;
    records.push_back({Read32(bytes, at), at, size});
    at += size;
  }
  return records;
}

}  // namespace tessaly::graphics::testing
