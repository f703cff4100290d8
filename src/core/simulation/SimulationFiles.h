#pragma once

#include <filesystem>
#include <string>

namespace tessaly::model {
class TKelDesigner;
}

namespace tessaly::simulation {

class SimulationHistory;

// The history file: a header, then one line per history row. `caption` is
// the designer window's caption, which names the net.
std::string HistoryFileText(const SimulationHistory& history, const std::string& caption);
// Every parameter of the net as it reads now: formula texts with their
// actual and reference values, capacities, bounds, tokens and levels.
std::string InitialDataFileText(const model::TKelDesigner& document, const std::string& caption);

// Both write atomically and raise text::TextFileError when the file cannot
// be written; the old file is then left as it was.
void SaveHistoryFile(const std::filesystem::path& path, const SimulationHistory& history,
                     const std::string& caption);
void SaveInitialDataFile(const std::filesystem::path& path, const model::TKelDesigner& document,
                         const std::string& caption);

}  // namespace tessaly::simulation
