#include "PnmlCommands.h"

#include <exception>
#include <ostream>

#include "CommandLine.h"
#include "NetCommands.h"
#include "StreamHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlImport.h"

namespace tessaly::cli {

const char* const kImportPnmlUsage =
    "import-pnml IN.pnml OUT.pn2\n"
    "      Read a place/transition net in PNML and write it as a net file.";

int RunImportPnml(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  if (arguments.size() != 2) {
    err << "Usage: tessaly-cli " << kImportPnmlUsage << "\n";
    return kExitUsage;
  }
  model::RegisterStandardClasses();
  StreamHost host(err);
  model::TKelDesigner document(host);
  try {
    pnml::ImportPnmlFile(document, arguments[0]);
    model::SaveNet(document, arguments[1]);
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitNetFailed;
  }
  return kExitOk;
}

}  // namespace tessaly::cli
