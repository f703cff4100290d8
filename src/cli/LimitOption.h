#pragma once

#include <string>

namespace tessaly::cli {

// The most markings the command line lets a build reach. The window's spin
// edit stops at 999999; a build driven from here may go far beyond, as long
// as the memory lasts (the build itself stops before it runs out).
inline constexpr int kLargestLimit = 100000000;

// The value of --limit, the most markings a build may reach: a whole number
// from 1 to kLargestLimit, else std::invalid_argument saying so.
int ParseLimit(const std::string& text);

}  // namespace tessaly::cli
