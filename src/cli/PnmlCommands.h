#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/NetFile.h"

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::cli {

// Reads the net at `path` into the document: a ".pnml" file (in any case) as
// PNML, any other as a net file, and says whether the net read whole. Throws
// what the reader throws.
model::NetRead LoadAnyNet(model::TKelDesigner& document, const std::string& path);

// tessaly-cli convert IN OUT: reads a net file or a PNML file and writes it
// as either, the formats chosen by the extensions (.pn2, .pnml, any case).
// An unreadable IN ends with exit code 2 and the reason on stderr, OUT left
// alone; a PNML OUT names on stderr the objects only Tessaly understands.
int RunConvert(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The conversions of convert with a fixed direction:
// tessaly-cli import-pnml IN OUT: reads a PNML place/transition net and
// writes it as a net file. A file that is not such a net ends with exit
// code 2 and the reason on stderr; OUT is then left alone.
int RunImportPnml(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// tessaly-cli export-pnml IN OUT: writes a net file as PNML and names on
// stderr the objects only Tessaly understands.
int RunExportPnml(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

extern const char* const kConvertUsage;
extern const char* const kImportPnmlUsage;
extern const char* const kExportPnmlUsage;

}  // namespace tessaly::cli
