#pragma once

#include <filesystem>

namespace tessaly {

// The folder of the running executable, where the program's resources (the
// manual, the samples, "current.rag") are found.
std::filesystem::path ProgramFolder();

}  // namespace tessaly
