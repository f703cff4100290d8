#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// A net that cannot be read or written ends these commands with exit code 2
// and the reason on stderr; a damaged net (cut short, objects skipped) with
// exit code 1 once the command's work is done.
inline constexpr int kExitNetFailed = 2;

// tessaly-cli check NET: reads the net and prints "ClassName count" for every
// class it holds, in the palette's order. What the read reports on the way
// (objects left out) goes to stderr.
int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// tessaly-cli resave NET OUT: reads the net and writes it to OUT.
int RunResave(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kCheckUsage;
extern const char* const kResaveUsage;

}  // namespace tessaly::cli
