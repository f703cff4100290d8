/*
 * Runs the simulate command headless. Options are parsed, WithLoadedNet supplies the document, and
 * Simulate drives a SimulationSession through a fixed number of steps. Simulate writes the
 * initial-data file before Open, sets the time step and plot formulas after Open, and sets the
 * history flag before Start. CSV text is gathered in memory per step and written, with the history
 * file, in a second stage that runs even after a failed run. The final time and marking are
 * printed in every case.
 */
#include "SimulateCommand.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "CommandLine.h"
#include "NumberOption.h"
#include "NetCommands.h"
#include "CommandSupport.h"
#include "formula/CompiledFormula.h"
#include "formula/VariableResolver.h"
#include "model/ClassRegistry.h"
#include "model/DesignerCaption.h"
#include "model/KelDesigner.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "simulation/SimulationFiles.h"
#include "simulation/SimulationSession.h"
#include "text/NumberFormat.h"
#include "text/TextFile.h"
#include "model/NetFile.h"

namespace tessaly::cli {

const char* const kSimulateUsage =
    "simulate NET --steps N [--time-step DT] [--seed S] [--plot FORMULA]...\n"
    "         [--history FILE] [--initial-data FILE] [--csv FILE]\n"
    "      Run N simulation steps from the net's marking, without animation or\n"
    "      waits, and print the final time and marking. DT is cut to 0.01..10\n"
    "      (default: the net's own default time step). A seed makes the run\n"
    "      repeatable. --csv writes per step the time and each --plot formula's\n"
    "      value; --history records the history table and writes its file;\n"
    "      --initial-data writes the net's parameters before the run.";

namespace {

struct SimulateOptions {
  std::string net;
  // -1 marks --steps as not given, which ParseOptions rejects. 0 is accepted and gives a run with
  // no steps.
  long long steps = -1;
  std::optional<double> timeStep;
  std::optional<std::uint32_t> seed;
  std::vector<std::string> plots;
  std::string historyFile, initialDataFile, csvFile;
};

// Reads the whole text as a Number. "12x" fails on the leftover character, while a value past the
// type's range, or "-1" for std::uint32_t, fails with an error from from_chars.
template <typename Number>
Number ParseWhole(const std::string& text, const std::string& option) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) {
    throw std::invalid_argument(option + " expects a whole number, not \"" + text + "\"");
  }
  return value;
}

SimulateOptions ParseOptions(const std::vector<std::string>& arguments) {
  SimulateOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "--steps") {
      options.steps = ParseWhole<long long>(value(), argument);
      if (options.steps < 0) throw std::invalid_argument("--steps cannot be negative");
    } else if (argument == "--time-step") {
      options.timeStep = NumberOption(value(), argument);
    } else if (argument == "--seed") {
      options.seed = ParseWhole<std::uint32_t>(value(), argument);
    } else if (argument == "--plot") {
      options.plots.push_back(value());
    } else if (argument == "--history") {
      options.historyFile = value();
    } else if (argument == "--initial-data") {
      options.initialDataFile = value();
    } else if (argument == "--csv") {
      options.csvFile = value();
    } else if (argument.starts_with("--") || !options.net.empty()) {
      throw std::invalid_argument("unexpected argument \"" + argument + "\"");
    } else {
      options.net = argument;
    }
  }
  if (options.net.empty()) throw std::invalid_argument("no net file given");
  if (options.steps < 0) throw std::invalid_argument("--steps is required");
  return options;
}

// One line per step: the time, then each plotted formula's value.
void AppendCsvLine(double time, const simulation::SimulationSession& session, std::string& csv) {
  csv += text::FormatGeneral(time);
  // Each graph tab adds the value of its latest point. The time column is the value passed in, not
  // the point's own time.
  for (const auto& tab : session.GraphTabs()) csv += "," + text::FormatGeneral(tab.points.back().second);
  csv += "\r\n";
}

void PrintState(const model::TKelDesigner& document, const simulation::SimulationSession& session,
                std::ostream& out) {
  out << "Time: " << text::FormatGeneral(session.Time()) << "\n";
  // Prints only discrete places, by tokens, and continuous places, by level; any other node is
  // skipped.
  for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document)) {
    if (const auto* p = place.AsDiscretePlace()) {
      out << p->Name() << " " << text::FormatGeneral(p->Tokens()) << "\n";
    } else if (const auto* b = place.AsContinuousPlace()) {
      out << b->Name() << " " << text::FormatGeneral(b->Level()) << "\n";
    }
  }
}

// Every name reads 1: enough to reach a syntax fault, which no value avoids.
class AnyValue : public formula::VariableResolver {
 public:
  bool Resolve(std::string_view, int, double& value) const override {
    value = 1;
    return true;
  }
};

// A formula that cannot be plotted is named with its error. A text that
// does not parse is refused before the run, not at its first value.
void AddPlot(simulation::SimulationSession& session, const std::string& plot) {
  try {
    const formula::CompiledFormula program = formula::CompiledFormula::Compile(plot);
    // Evaluation runs only for a faulty text, and its result is discarded. The call exists to meet
    // the fault, with AnyValue supplying every variable.
    if (program.HasSyntaxFault()) {
      const AnyValue anyValue;
      program.Evaluate(&anyValue);
    }
    session.AddFormulaGraph(plot);
  } catch (const std::exception& error) {
    // Any failure, whether from compiling, evaluating or adding the graph, is rethrown with the
    // option name and the formula text in front of its message.
    throw std::runtime_error("--plot \"" + plot + "\": " + error.what());
  }
}

// Runs the steps; whatever was recorded before an error is still written.
int Simulate(const SimulateOptions& options, model::TKelDesigner& document, std::ostream& out, std::ostream& err) {
  const std::string caption = model::OpenedNetCaption(options.net);
  simulation::SimulationSession session(document);
  // The optional seed is passed on unchanged, so with no --seed the engine gets an empty optional.
  session.Engine().SetFixedSeed(options.seed);
  document.GraphList().clear();  // only the formulas asked for are plotted
  int exitCode = kExitOk;
  std::string csv;
  try {
    // Written before Open and before any step can change the document.
    if (!options.initialDataFile.empty()) simulation::SaveInitialDataFile(options.initialDataFile, document, caption);
    session.Open();
    if (options.timeStep) session.SetTimeStep(*options.timeStep);
    for (const std::string& plot : options.plots) AddPlot(session, plot);
    // Set before Start, and on only when a history file is asked for.
    session.SetHistoryChecked(!options.historyFile.empty());
    session.Start();
    for (long long step = 0; step < options.steps; ++step) {
      // The time is read before the step, so each CSV line pairs the time the step started from
      // with the values recorded after it.
      const double time = session.Time();
      session.HandleStepRequest();
      if (!options.csvFile.empty()) AppendCsvLine(time, session, csv);
    }
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    exitCode = kExitError;
  }
  // Has its own try, so the files are written after a failed run too. Inside it, a failing CSV
  // write skips the history file.
  try {
    if (!options.csvFile.empty()) text::ReplaceFileContents(options.csvFile, csv);
    if (!options.historyFile.empty()) simulation::SaveHistoryFile(options.historyFile, session.History(), caption);
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    exitCode = kExitError;
  }
  // Printed whatever the exit code, so the output shows the marking the run reached.
  PrintState(document, session, out);
  return exitCode;
}

}  // namespace

int RunSimulate(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseOrExplain("simulate", kSimulateUsage, err, [&] { return ParseOptions(arguments); });
  if (!parsed) return kExitUsage;
  return WithLoadedNet(parsed->net, err,
                       [&](model::TKelDesigner& document) { return Simulate(*parsed, document, out, err); });
}

}  // namespace tessaly::cli
