#include "PnmlCommands.h"

#include <cctype>
#include <exception>
#include <filesystem>
#include <ostream>

#include "CommandLine.h"
#include "NetCommands.h"
#include "StreamHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "pnml/PnmlExport.h"
#include "pnml/PnmlImport.h"

namespace tessaly::cli {

const char* const kImportPnmlUsage =
    "import-pnml IN.pnml OUT.pn2\n"
    "      Read a place/transition net in PNML and write it as a net file.";

const char* const kExportPnmlUsage =
    "export-pnml IN.pn2 OUT.pnml\n"
    "      Write a net file as PNML: its place/transition part for every PNML\n"
    "      tool, the whole net for Tessaly. Objects a place/transition tool\n"
    "      would not understand are named on stderr.";

model::NetRead LoadAnyNet(model::TKelDesigner& document, const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == ".pnml") {
    pnml::ImportPnmlFile(document, path);
    return model::NetRead::Complete;
  }
  return model::LoadNet(document, path);
}

namespace {

// Runs `job` on a fresh document from IN to OUT; a failure is the net's, and a
// damaged net (the job returns how the net read) ends with kExitError.
template <typename Job>
int Convert(const std::vector<std::string>& arguments, const char* usage, std::ostream& err, Job job) {
  if (arguments.size() != 2) {
    err << "Usage: tessaly-cli " << usage << "\n";
    return kExitUsage;
  }
  model::RegisterStandardClasses();
  StreamHost host(err);
  model::TKelDesigner document(host);
  try {
    return job(document, arguments[0], arguments[1]) == model::NetRead::Damaged ? kExitError : kExitOk;
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitNetFailed;
  }
}

}  // namespace

int RunImportPnml(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  return Convert(arguments, kImportPnmlUsage, err,
                 [](model::TKelDesigner& document, const std::string& in, const std::string& out) {
                   pnml::ImportPnmlFile(document, in);
                   model::SaveNet(document, out);
                   return model::NetRead::Complete;
                 });
}

int RunExportPnml(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  return Convert(arguments, kExportPnmlUsage, err,
                 [&err](model::TKelDesigner& document, const std::string& in, const std::string& out) {
                   const model::NetRead read = LoadAnyNet(document, in);
                   const std::vector<std::string> tessalyOnly = pnml::ExportPnmlFile(document, out);
                   if (tessalyOnly.empty()) return read;
                   err << "Only Tessaly understands:";
                   for (const std::string& name : tessalyOnly) err << " " << name;
                   err << "\n";
                   return read;
                 });
}

}  // namespace tessaly::cli
