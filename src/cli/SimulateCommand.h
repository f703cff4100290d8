#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli simulate NET --steps N [...]: runs the simulator headless.
int RunSimulate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kSimulateUsage;

}  // namespace tessaly::cli
