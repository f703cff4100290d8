#pragma once

#include <string>
#include <string_view>

namespace tessaly::text {

// Names, keywords, file suffixes and formula texts compare without regard to
// case, and only the ASCII letters have one: every other byte (a name's UTF-8
// included) stays as it is, whatever the locale.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);

// LowerCase(a) == LowerCase(b) without the copies: reading a net compares
// names for every object it creates and every reference it resolves.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
// The order of LowerCase(a) and LowerCase(b), without the copies.
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tessaly::text
