/*
 * Reads the /proc/self/exe link, and falls back to the working folder when that read fails.
 */
#include "host/ProgramFolder.h"

#include <system_error>

namespace tessaly {

std::filesystem::path ProgramFolder() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::current_path() : executable.parent_path();
}

}  // namespace tessaly
