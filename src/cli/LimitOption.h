#pragma once

#include <string>

namespace tessaly::cli {

// The value of --limit, the most markings a build may reach: a whole number
// from 1 to 999999, else std::invalid_argument saying so.
int ParseLimit(const std::string& text);

}  // namespace tessaly::cli
