/*
 * Runs the reach command. The arguments become a ReachOptions, WithLoadedNet supplies the loaded
 * document, and Reach drives a ReachabilitySession over it. Configure runs before Build, and
 * Analyse with its printing runs only once Build has left a graph. A parse failure returns
 * kExitUsage. A missing graph or any std::exception returns kExitError, with the message on err,
 * while the marking count and the analysis go to out.
 */
#include "ReachCommand.h"

#include <exception>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "CommandLine.h"
#include "NetCommands.h"
#include "CommandSupport.h"
#include "LimitOption.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "host/Progress.h"
#include "model/ClassRegistry.h"
#include "model/DesignerCaption.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace tessaly::cli {

const char* const kReachUsage =
    "reach NET [-o GRAPH.rag] [--limit N] [--priority] [--remove-unsteady]\n"
    "         [--no-unbounded-control] [--balance] [--keep-marking] [--analyse] [--tensorial]\n"
    "      Build the reachability graph of a net from its marking and write the\n"
    "      graph file (to current.rag, as the editor does, without -o). Prints\n"
    "      the number of markings; --analyse adds the behavioural properties and\n"
    "      the transition counters. The limit defaults to 50000. --tensorial\n"
    "      composes the graphs of the net's groups (tags g1, g2, s1-2, ...).";

namespace {

// Holds the parsed command line. net is the single positional word, and an empty output means -o
// was absent, so Configure never calls SetCurrentGraphFile.
struct ReachOptions {
  std::string net, output;
  // Stays empty unless --limit is given, so SetMarkingsLimit is called only in that case.
  std::optional<int> limit;
  bool priority = false, removeUnsteady = false, noUnboundedControl = false;
  bool balance = false, keepMarking = false, analyse = false, tensorial = false;
};

ReachOptions ParseOptions(const std::vector<std::string>& arguments) {
  ReachOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the next word as the option's value and moves i past it, so the loop does not read it
    // again. At the end of the list it throws instead.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "-o") {
      options.output = value();
    } else if (argument == "--limit") {
      options.limit = ParseLimit(value());
    } else if (argument == "--priority") {
      options.priority = true;
    } else if (argument == "--remove-unsteady") {
      options.removeUnsteady = true;
    } else if (argument == "--no-unbounded-control") {
      options.noUnboundedControl = true;
    } else if (argument == "--balance") {
      options.balance = true;
    } else if (argument == "--keep-marking") {
      options.keepMarking = true;
    } else if (argument == "--analyse") {
      options.analyse = true;
    } else if (argument == "--tensorial") {
      options.tensorial = true;
    } else if (argument.starts_with("-") || !options.net.empty()) {
      throw std::invalid_argument("unexpected argument \"" + argument + "\"");
    } else {
      options.net = argument;
    }
  }
  if (options.net.empty()) throw std::invalid_argument("no net file given");
  return options;
}

void Configure(reachability::ReachabilitySession& session, const ReachOptions& options) {
  session.SetVisible(false);
  if (options.limit) session.SetMarkingsLimit(options.limit);
  session.SetPriorityMode(options.priority);
  session.SetRemoveUnsteady(options.removeUnsteady);
  // Two options are negated here: with neither flag given, unbounded control is on and the initial
  // marking is reset.
  session.SetUnboundedControl(!options.noUnboundedControl);
  session.SetBalanceCalculation(options.balance);
  if (options.tensorial) session.SetAlgorithm(reachability::ConstructionAlgorithm::Tensorial);
  session.SetResetInitialMarking(!options.keepMarking);
  session.SetCaption(model::OpenedNetCaption(options.net));
  if (!options.output.empty()) session.SetCurrentGraphFile(options.output);
}

// Declared here so that RunReach, outside this anonymous namespace, can call it; the definition
// comes after RunReach.
int Reach(const ReachOptions& options, model::TKelDesigner& document, std::ostream& out, std::ostream& err);

void PrintAnalysis(const reachability::ReachabilitySession& session, std::ostream& out) {
  for (const std::string& line : session.PropertyLines()) out << line << "\n";
  out << "Transition counter\n";
  // Prints one tab-separated line per transition, its name and then its counter.
  for (const auto& [name, counter] : session.TransitionCounters()) out << name << "\t" << counter << "\n";
}

}  // namespace

int RunReach(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseOrExplain("reach", kReachUsage, err, [&] { return ParseOptions(arguments); });
  if (!parsed) return kExitUsage;
  return WithLoadedNet(parsed->net, err, [&](model::TKelDesigner& document) { return Reach(*parsed, document, out, err); });
}

namespace {

int Reach(const ReachOptions& options, model::TKelDesigner& document, std::ostream& out, std::ostream& err) {
  Progress progress;
  reachability::ReachabilitySession session(document, progress);
  Configure(session, options);
  try {
    session.Build();
    if (session.Graph() == nullptr) return kExitError;  // the reason is on stderr
    out << "Totally found markings number = " << session.Graph()->Count() << "\n";
    if (options.analyse) {
      // Analyse throws into the same handler as Build, so a failed analysis still leaves the
      // marking count printed on out.
      session.Analyse();
      PrintAnalysis(session, out);
    }
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitError;
  }
  return kExitOk;
}

}  // namespace

}  // namespace tessaly::cli
