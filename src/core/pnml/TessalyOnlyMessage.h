#pragma once

#include <string>
#include <vector>

namespace tessaly::pnml {

// What an export says about the objects a place/transition tool would miss
// or misread ("Only Tessaly understands: b1 u1 L3"); empty when there are
// none. The command line prints it on standard error, the editor shows it.
std::string TessalyOnlyMessage(const std::vector<std::string>& tessalyOnly);

}  // namespace tessaly::pnml
