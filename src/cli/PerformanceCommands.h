#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli steady NET -m KIND:OBJECT ...: steady-state measures.
int RunSteady(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
// tessaly-cli transient NET -m KIND:OBJECT ... --time FROM TO STEPS: over time.
int RunTransient(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kSteadyUsage;
extern const char* const kTransientUsage;

}  // namespace tessaly::cli
