#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli reach NET [...]: builds the reachability graph and writes it.
int RunReach(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kReachUsage;

}  // namespace tessaly::cli
