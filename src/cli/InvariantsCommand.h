#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli invariants NET [-o FILE.imf] [--tab N]: the P- and
// T-invariants of a net, its structural properties, and the ".imf" file.
int RunInvariants(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kInvariantsUsage;

}  // namespace tessaly::cli
