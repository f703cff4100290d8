#pragma once

// Runs a tessaly-cli command line in-process and keeps what it printed.

#include <sstream>
#include <string>
#include <vector>

#include "CommandLine.h"

namespace tessaly::cli::testing {

struct Result {
  int exitCode;
  std::string out, err;
};

inline Result RunCli(const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const int code = Run(arguments, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace tessaly::cli::testing
