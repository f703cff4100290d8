#include <gtest/gtest.h>

#include <string>

#include "text/CaseFolding.h"

namespace tessaly::text {
namespace {

TEST(CaseFoldingTest, OnlyAsciiLettersHaveACase) {
  struct Row {
    std::string text, lower, upper;
  };
  const Row rows[] = {
      {"", "", ""},
      {"P1_Tokens", "p1_tokens", "P1_TOKENS"},
      {"@[`{", "@[`{", "@[`{"},           // the neighbours of the letter ranges
      {"Ölpreis", "Ölpreis", "ÖLPREIS"},  // UTF-8 bytes stay as they are
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LowerCase(row.text), row.lower);
    EXPECT_EQ(UpperCase(row.text), row.upper);
  }
}

TEST(CaseFoldingTest, ComparisonsIgnoreCaseAndNothingElse) {
  struct Row {
    const char* a;
    const char* b;
    bool equal, less;
  };
  const Row rows[] = {
      {"Place1", "pLACE1", true, false},
      {"p1", "p10", false, true},      // a prefix goes first
      {"P2", "p10", false, false},     // by character, not by number
      {"a_b", "A_B", true, false},
      {"Z", "_", false, false},        // as lower case: "z" comes after "_"
      {"p", "\xC3\xB6", false, true},  // bytes above 127 come last
      {"[", "{", false, true},         // not letters: not folded
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " / " + row.b);
    EXPECT_EQ(EqualIgnoringCase(row.a, row.b), row.equal);
    EXPECT_EQ(LessIgnoringCase(row.a, row.b), row.less);
    // The order of the lower-case copies, without making them.
    EXPECT_EQ(LessIgnoringCase(row.a, row.b), LowerCase(row.a) < LowerCase(row.b));
  }
}

}  // namespace
}  // namespace tessaly::text
