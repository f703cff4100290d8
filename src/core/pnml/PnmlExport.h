#pragma once

// Writing a Tessaly net as PNML. Discrete places, instantaneous and timed
// transitions and the normal arcs between them form the place/transition net
// every PNML tool reads; the whole net file rides along in a toolspecific
// element of the net, so that reading the PNML back into Tessaly gives the
// very net that was written, continuous parts, formulas and annotations
// included.

#include <filesystem>
#include <string>
#include <vector>

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::pnml {

// The tool name of our toolspecific element.
inline constexpr const char* kToolName = "Tessaly";

struct PnmlExport {
  std::string text;
  // The objects a place/transition tool would miss or misread (continuous
  // nodes, the other arc kinds, weights that are not whole numbers), by name.
  std::vector<std::string> tessalyOnly;
};

PnmlExport ExportPnml(const model::TKelDesigner& document);
// Writes the file (replacing it only once it is complete) and returns what
// only Tessaly understands. Throws what writing the file throws.
std::vector<std::string> ExportPnmlFile(const model::TKelDesigner& document, const std::filesystem::path& path);

}  // namespace tessaly::pnml
