#pragma once

// What every net command does before its own work: reading its command line
// (a bad one is explained with the usage) and reading the net.

#include <exception>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "CommandLine.h"
#include "NetCommands.h"
#include "PnmlCommands.h"
#include "StreamHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace tessaly::cli {

// The options `parse` makes of the command line, or nothing when it raised
// std::invalid_argument: the reason and the usage are then on `err`.
template <typename Parse>
auto ParseOrExplain(const char* command, const char* usage, std::ostream& err, Parse&& parse)
    -> std::optional<decltype(parse())> {
  try {
    return parse();
  } catch (const std::invalid_argument& error) {
    err << "tessaly-cli " << command << ": " << error.what() << "\nUsage: tessaly-cli " << usage << "\n";
    return std::nullopt;
  }
}

// Runs job(document) on the net read from `path` (a net file or PNML), messages going to `err`.
// A net that cannot be read ends with its reason and kExitNetFailed. A
// damaged net (cut short, objects skipped) is worked on as far as it was
// read, and then ends with kExitError so that scripts notice.
template <typename Job>
int WithLoadedNet(const std::string& path, std::ostream& err, Job&& job) {
  model::RegisterStandardClasses();
  StreamHost host(err);
  model::TKelDesigner document(host);
  model::NetRead read = model::NetRead::Complete;
  try {
    read = LoadAnyNet(document, path);
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitNetFailed;
  }
  const int exitCode = job(document);
  return exitCode == kExitOk && read == model::NetRead::Damaged ? kExitError : exitCode;
}

}  // namespace tessaly::cli
