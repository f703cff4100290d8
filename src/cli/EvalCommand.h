#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli eval [--raw] [--ref VALUE] [--var NAME=VALUE]... TEXT
int RunEval(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kEvalUsage;

}  // namespace tessaly::cli
