#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli import-pnml IN OUT: reads a PNML place/transition net and
// writes it as a net file. A file that is not such a net ends with exit
// code 2 and the reason on stderr; OUT is then left alone.
int RunImportPnml(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kImportPnmlUsage;

}  // namespace tessaly::cli
