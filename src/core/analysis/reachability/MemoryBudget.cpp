#include "analysis/reachability/MemoryBudget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace tessaly::reachability {

namespace {

constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kMiB = 1024 * 1024;

// The number after `key` in a "key: value kB" file such as /proc/meminfo,
// in bytes; kNoLimit when the key is missing.
std::uint64_t KilobytesEntry(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(key)) continue;
    std::istringstream fields(line.substr(key.size()));
    std::uint64_t kilobytes = 0;
    if (fields >> kilobytes) return kilobytes * 1024;
  }
  return kNoLimit;
}

// A control group file holding one number of bytes ("max" for none).
std::uint64_t BytesFile(const std::string& file) {
  std::ifstream in(file);
  std::uint64_t bytes = 0;
  if (!(in >> bytes)) return kNoLimit;
  return bytes;
}

std::uint64_t Headroom(std::uint64_t limit, std::uint64_t used) {
  if (limit == kNoLimit || used == kNoLimit) return kNoLimit;
  return limit > used ? limit - used : 0;
}

// The control group's limit less its usage, for the unified hierarchy (the
// process's own group, as /proc/self/cgroup names it) and the older memory
// controller.
std::uint64_t ControlGroupHeadroom() {
  std::string group;
  {
    std::ifstream in("/proc/self/cgroup");
    std::string line;
    while (std::getline(in, line)) {
      if (line.starts_with("0::")) group = line.substr(3);
    }
  }
  std::uint64_t headroom = kNoLimit;
  for (const std::string& folder : {"/sys/fs/cgroup" + group, std::string("/sys/fs/cgroup")}) {
    headroom = std::min(headroom, Headroom(BytesFile(folder + "/memory.max"), BytesFile(folder + "/memory.current")));
  }
  const std::string v1 = "/sys/fs/cgroup/memory/";
  return std::min(headroom,
                  Headroom(BytesFile(v1 + "memory.limit_in_bytes"), BytesFile(v1 + "memory.usage_in_bytes")));
}

// What `ulimit -v` leaves of the address space.
std::uint64_t AddressSpaceHeadroom() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kNoLimit;
  return Headroom(limit.rlim_cur, KilobytesEntry("/proc/self/status", "VmSize:"));
}

std::string MiB(std::uint64_t bytes) { return std::to_string((bytes + kMiB - 1) / kMiB) + " MB"; }

}  // namespace

std::uint64_t GrowthBytes(std::size_t size, std::size_t capacity, std::size_t elementBytes, std::size_t extra) {
  if (size + extra <= capacity) return 0;
  return static_cast<std::uint64_t>(std::max(2 * capacity, size + extra)) * elementBytes;
}

std::uint64_t AvailableMemoryBytes() {
  const std::uint64_t available = std::min({KilobytesEntry("/proc/meminfo", "MemAvailable:"), ControlGroupHeadroom(),
                                            AddressSpaceHeadroom()});
  return available == kNoLimit ? 0 : available;
}

std::string OutOfMemoryMessage(int markings, const MemoryForecast& forecast, std::uint64_t budget) {
  return "The reachability graph would need more memory than there is: " + std::to_string(markings) +
         " markings found hold " + MiB(forecast.inUse) + ", the next ones would need " + MiB(forecast.growth) +
         " more, and " + MiB(budget) + " is available. Process stopped.";
}

// Left to itself, a build takes at most four fifths of what is available:
// the behavioural analysis and the graph file come after it.
MemoryGuard::MemoryGuard(std::uint64_t budget) : budget_(budget != 0 ? budget : AvailableMemoryBytes() / 5 * 4) {}

MemoryGuard::Stretch MemoryGuard::NextStretch(int explored, int markings, std::size_t arcs) {
  const auto exploredInStretch = static_cast<std::size_t>(std::max(1, explored - lastExplored_));
  const auto scale = [&](std::size_t added) { return (added * kStretch + exploredInStretch - 1) / exploredInStretch; };
  const Stretch next{scale(static_cast<std::size_t>(markings - lastMarkings_)), scale(arcs - lastArcs_)};
  lastExplored_ = explored;
  lastMarkings_ = markings;
  lastArcs_ = arcs;
  return next;
}

void MemoryGuard::Verify(int markings, const MemoryForecast& forecast) const {
  if (budget_ == 0) return;  // nothing could be read: the build goes on as before
  if (forecast.inUse + forecast.growth > budget_) {
    throw OutOfMemoryBudget(OutOfMemoryMessage(markings, forecast, budget_));
  }
}

}  // namespace tessaly::reachability
