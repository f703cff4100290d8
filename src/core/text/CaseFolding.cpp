/*
 * Lowers, raises and compares strings byte by byte with AsciiLower and AsciiUpper, so only A to Z
 * and a to z change case.
 */
#include "text/CaseFolding.h"

#include <algorithm>

namespace tessaly::text {

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator form returns false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // Comparing as unsigned char sorts bytes 0x80 and above after 'z', and a proper prefix sorts
    // before the longer text.
    return static_cast<unsigned char>(AsciiLower(x)) < static_cast<unsigned char>(AsciiLower(y));
  });
}

}  // namespace tessaly::text
