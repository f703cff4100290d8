#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// Exit codes of tessaly-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;  // the job failed; the message is on stderr
inline constexpr int kExitUsage = 2;  // the command line itself is wrong

// Runs one tessaly-cli command line (without the program name).
int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace tessaly::cli
