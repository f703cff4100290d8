#pragma once

#include <filesystem>
#include <string>

namespace tessaly::reachability {

class ReachabilityGraph;

// What the graph file records besides the graph: the designer window's
// caption (line 2), the markings limit of the build (the warning line), and
// whether weights are written (a graph reduced by removing unsteady markings).
struct GraphFileHeader {
  std::string caption;
  int markingsLimit = 50000;
  bool reduced = false;
};

// Writes the graph file (CR LF line ends) piece by piece and atomically;
// raises text::TextFileError.
void SaveGraphFile(const std::filesystem::path& path, const ReachabilityGraph& graph, const GraphFileHeader& header);

// Where "current.rag" goes and is read from: the program's folder when it is
// writable, else the user's data folder ($XDG_DATA_HOME or ~/.local/share,
// under "tessaly").
std::filesystem::path CurrentGraphFile(const std::filesystem::path& programFolder);

}  // namespace tessaly::reachability
