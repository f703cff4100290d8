/*
 * Sends a tessaly-cli command line to the runner named by its first word, handing over the
 * remaining arguments and both streams and returning that runner's exit code unchanged. An empty
 * line or an unknown word prints the usage on the error stream and gives kExitUsage, while help,
 * --help or -h print it on the output stream and give kExitOk.
 */
#include "CommandLine.h"

#include <ostream>

#include "EvalCommand.h"
#include "ExportCommand.h"
#include "InvariantsCommand.h"
#include "NetCommands.h"
#include "PerformanceCommands.h"
#include "PnmlCommands.h"
#include "ReachCommand.h"
#include "SimulateCommand.h"

namespace tessaly::cli {
namespace {

// Each usage constant is printed after two blanks; any later lines of a constant carry their own
// indentation, as kEvalUsage shows.
void PrintUsage(std::ostream& stream) {
  stream << "Usage: tessaly-cli COMMAND [OPTIONS]\n"
            "\n"
            "Commands:\n"
         << "  " << kEvalUsage << "\n"
         << "  " << kCheckUsage << "\n"
         << "  " << kResaveUsage << "\n"
         << "  " << kSimulateUsage << "\n"
         << "  " << kReachUsage << "\n"
         << "  " << kSteadyUsage << "\n"
         << "  " << kTransientUsage << "\n"
         << "  " << kExportUsage << "\n"
         << "  " << kInvariantsUsage << "\n"
         << "  " << kConvertUsage << "\n"
         << "  " << kImportPnmlUsage << "\n"
         << "  " << kExportPnmlUsage << "\n"
         << "  help\n"
            "      Show this text.\n";
}

}  // namespace

int Run(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    PrintUsage(err);
    return kExitUsage;
  }
  const std::string& command = arguments.front();
  // The runners see only their own arguments: {"eval", "--raw", "1+2"} passes {"--raw", "1+2"} to
  // RunEval.
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "eval") return RunEval(rest, out, err);
  if (command == "check") return RunCheck(rest, out, err);
  if (command == "resave") return RunResave(rest, out, err);
  if (command == "simulate") return RunSimulate(rest, out, err);
  if (command == "reach") return RunReach(rest, out, err);
  if (command == "steady") return RunSteady(rest, out, err);
  if (command == "transient") return RunTransient(rest, out, err);
  if (command == "export") return RunExport(rest, out, err);
  if (command == "invariants") return RunInvariants(rest, out, err);
  if (command == "convert") return RunConvert(rest, out, err);
  if (command == "import-pnml") return RunImportPnml(rest, out, err);
  if (command == "export-pnml") return RunExportPnml(rest, out, err);
  // Matching is exact and case-sensitive, so "Help" or "EVAL" falls through to the unknown-command
  // branch.
  if (command == "help" || command == "--help" || command == "-h") {
    PrintUsage(out);
    return kExitOk;
  }
  err << "tessaly-cli: unknown command \"" << command << "\"\n";
  PrintUsage(err);
  return kExitUsage;
}

}  // namespace tessaly::cli
