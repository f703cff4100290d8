/*
 * Checks that ParseLimit accepts only plain decimal whole numbers from 1 to 100000000, and that
 * each refused text throws std::invalid_argument whose message quotes the text exactly.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "LimitOption.h"

namespace tessaly::cli {
namespace {

TEST(LimitOptionTest, AcceptsOnlyWholeNumbersFromOneToAHundredMillion) {
  struct Row {
    std::string text;
    int limit;  // 0: refused
  };
  const Row rows[] = {
      {"1", 1},   {"500", 500}, {"999999", 999999}, {"1000000", 1000000}, {"100000000", 100000000},
      {"0", 0},   {"100000001", 0}, {"-5", 0},      {"", 0},             {"12x", 0},
      {" 12", 0}, {"1.5", 0},   {"99999999999", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    if (row.limit != 0) {
      EXPECT_EQ(ParseLimit(row.text), row.limit);
      continue;
    }
    // A refused row passes only through the catch; if ParseLimit returns instead, ADD_FAILURE
    // marks it, and any other exception type fails the test.
    try {
      ParseLimit(row.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(std::string(error.what()),
                "--limit expects a whole number from 1 to 100000000, not \"" + row.text + "\"");
    }
  }
}

}  // namespace
}  // namespace tessaly::cli
