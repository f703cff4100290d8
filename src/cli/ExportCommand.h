#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// tessaly-cli export NET OUT.emf|OUT.svg: the whole net's picture.
int RunExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kExportUsage;

}  // namespace tessaly::cli
