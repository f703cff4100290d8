/*
 * Implements the steady and transient commands, which share one path through RunPerformance.
 * Options are parsed and checked by name first. After the net loads, macro-state formulas and
 * measure objects are validated. A graph file private to this run is then either copied from
 * --graph or built by a hidden reachability session. The steady or transient session opens that
 * file, takes the measures and solver fields as text, runs, and prints its listing; the temporary
 * graph is removed when the run ends, whatever the outcome.
 */
#include "PerformanceCommands.h"

#include <unistd.h>

#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "CommandLine.h"
#include "NumberOption.h"
#include "NetCommands.h"
#include "CommandSupport.h"
#include "LimitOption.h"
#include "analysis/performance/MacroStateFormula.h"
#include "analysis/performance/SteadyStateSession.h"
#include "analysis/performance/TransientSession.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "host/Progress.h"
#include "model/ClassRegistry.h"
#include "model/DesignerCaption.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::cli {

const char* const kSteadyUsage =
    "steady NET -m KIND:OBJECT [-m ...] [--graph FILE.rag] [--method gauss|seidel]\n"
    "         [--precision E] [--iterations S] [--arg1 ARG FROM TO STEP]\n"
    "         [--arg2 ARG FROM TO STEP] [--limit N] [-o LISTING.txt]\n"
    "      Steady-state measures of the net's Markov model, printed as the\n"
    "      listing of the \"Results\" page. KIND is tokens, inflow, stay, cost,\n"
    "      rate, freq, macro or macrocost; OBJECT a place or transition name,\n"
    "      P*, T* or a macro-state formula. Without --graph the reachability\n"
    "      graph is built first (limit 5000 unless --limit). ARG is Lm<n> for\n"
    "      the rate of t<n> or M(<place>) for its initial tokens.";

const char* const kTransientUsage =
    "transient NET -m KIND:OBJECT [-m ...] [--graph FILE.rag] --time FROM TO STEPS\n"
    "         [--arg2 ARG FROM TO STEPS] [--normalization C] [--precision-index K]\n"
    "         [-o LISTING.txt]\n"
    "      The same measures over time from the initial marking, by\n"
    "      uniformization (K terms, 500 by default).";

namespace {

namespace fs = std::filesystem;

// The most iterations or terms a run may be asked for.
constexpr long long kLargestCount = 1000000000;

// One swept argument as its command-line words: the argument's name plus its first, last and step
// values. These stay as text because SetRange stores them in the sessions' text fields. For --time
// the name stays empty.
struct Sweep {
  std::string argument;
  std::string from, to, step;
};

struct PerformanceOptions {
  // The defaults are text, just like user values: gauss, precision 0.000001, 100 iterations,
  // normalization 1 and 500 terms. They reach the session as they are when no option overrides
  // them.
  std::string net, graph, listing, method = "gauss", precision = "0.000001", iterations = "100";
  std::string normalization = "1", precisionIndex = "500";
  // Measures keep command-line order and may repeat, and each is added to the session in that
  // order.
  std::vector<std::pair<performance::MeasureKind, std::string>> measures;
  std::optional<Sweep> arg1, arg2, time;
  // When empty, a built graph uses the default rebuild settings' limit, and the session's own
  // rebuild limit is left unchanged.
  std::optional<int> limit;
};

// The command line's short names of the measure kinds.
constexpr std::pair<const char*, performance::MeasureKind> kKinds[] = {
    {"tokens", performance::MeasureKind::TokensCount},   {"inflow", performance::MeasureKind::InflowRate},
    {"stay", performance::MeasureKind::StayTime},        {"cost", performance::MeasureKind::StayingCost},
    {"rate", performance::MeasureKind::OperationRate},   {"freq", performance::MeasureKind::OperationFreq},
    {"macro", performance::MeasureKind::MacroState},     {"macrocost", performance::MeasureKind::MacroStateCost}};

std::pair<performance::MeasureKind, std::string> ParseMeasure(const std::string& text) {
  const std::size_t colon = text.find(':');
  const std::string kind = text.substr(0, colon);
  for (const auto& [name, measureKind] : kKinds) {
    // "tokens:p1" gives TokensCount with "p1". "tokens", "tokens:" and "foo:p1" all fall through
    // to the error, because the colon must exist and at least one character must follow it. The
    // colon test matters: substr with npos would otherwise let a bare "tokens" match.
    if (kind == name && colon != std::string::npos && colon + 1 < text.size()) return {measureKind, text.substr(colon + 1)};
  }
  throw std::invalid_argument("-m expects KIND:OBJECT with KIND one of tokens, inflow, stay, cost, rate, freq, "
                              "macro, macrocost, not \"" + text + "\"");
}

std::string_view KindName(performance::MeasureKind kind) {
  for (const auto& [name, measureKind] : kKinds) {
    if (measureKind == kind) return name;
  }
  // Reached only for a kind missing from kKinds, which then shows as an empty name in messages.
  return {};
}

// A measure of a place or a transition must name one of the net's: the
// engine would list a name it does not know with the value 0.
void CheckMeasureObject(const model::TKelDesigner& document, performance::MeasureKind kind, const std::string& object) {
  using performance::MeasureKind;
  if (performance::IsMacroStateKind(kind)) return;
  // Rate and frequency measures name transitions; every other kind that is not a macro state names
  // a place.
  const bool ofTransitions = kind == MeasureKind::OperationRate || kind == MeasureKind::OperationFreq;
  if (object == (ofTransitions ? "T*" : "P*")) return;
  const model::TKelObject* found = document.FindObject(object);
  // FindObject may return null or an object of the other class, and both fail the dynamic_cast. So
  // "-m rate:p1" is refused when p1 is a place.
  const bool fits = ofTransitions ? dynamic_cast<const model::TclsTrans*>(found) != nullptr
                                  : dynamic_cast<const model::TclsNode*>(found) != nullptr;
  if (!fits) {
    throw std::invalid_argument("-m " + std::string(KindName(kind)) + ":" + object + ": the net has no " +
                                (ofTransitions ? "transition" : "place") + " named \"" + object + "\"");
  }
}

// The solver's numbers are checked where they are given, so that a wrong
// one is refused by name before any work instead of read as some default.
const std::string& PositiveNumber(const std::string& text, const std::string& option) {
  const std::optional<double> value = NumberText(text);
  // The negated comparison also refuses NaN: stod reads "nan", and NaN > 0 is false. "0" and "-1"
  // are refused too.
  if (!value || !(*value > 0)) {
    throw std::invalid_argument(option + " expects a number above 0, not \"" + text + "\"");
  }
  // The text is returned rather than the number, so the session receives exactly what the user
  // typed.
  return text;
}

const std::string& WholeNumberFromOne(const std::string& text, const std::string& option) {
  long long value = 0;
  // The whole text must be one integer from 1 to kLargestCount, so "1.5", "1e3" and "0" are
  // refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kLargestCount) {
    throw std::invalid_argument(option + " expects a whole number from 1 to " + std::to_string(kLargestCount) +
                                ", not \"" + text + "\"");
  }
  return text;
}

// Checks only that the whole text is a number, in the same way as NumberText. Sweep values may
// therefore be zero or negative here, and the text itself is returned.
const std::string& Number(const std::string& text, const std::string& option) {
  std::size_t used = 0;
  try {
    std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != text.size()) throw std::invalid_argument(option + " expects a number, not \"" + text + "\"");
  return text;
}

PerformanceOptions ParseOptions(const std::vector<std::string>& arguments, bool transient) {
  PerformanceOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Consumes the next word as the option's value by advancing the loop index. A missing value at
    // the end is refused under the option's name.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
      return arguments[++i];
    };
    // Reads three or four words in order. "--arg1 Lm1 0.5 2 0.5" gives argument Lm1, from 0.5, to
    // 2 and step 0.5, while --time passes named false and takes only three words. Each value is
    // checked as a number under the option's name.
    auto sweep = [&](bool named) {
      Sweep s;
      if (named) s.argument = value();
      s.from = Number(value(), argument);
      s.to = Number(value(), argument);
      s.step = Number(value(), argument);
      return s;
    };
    if (argument == "-m") {
      options.measures.push_back(ParseMeasure(value()));
    } else if (argument == "--graph") {
      options.graph = value();
    } else if (argument == "-o") {
      options.listing = value();
    } else if (argument == "--limit") {
      options.limit = ParseLimit(value());
    } else if (!transient && argument == "--method") {
      options.method = value();
      if (options.method != "gauss" && options.method != "seidel") {
        throw std::invalid_argument("--method is gauss or seidel, not \"" + options.method + "\"");
      }
    } else if (!transient && argument == "--precision") {
      options.precision = PositiveNumber(value(), argument);
    } else if (!transient && argument == "--iterations") {
      options.iterations = WholeNumberFromOne(value(), argument);
    } else if (!transient && argument == "--arg1") {
      options.arg1 = sweep(true);
    } else if (argument == "--arg2") {
      // Both commands accept --arg2. Repeating any sweep option replaces the earlier value.
      options.arg2 = sweep(true);
    } else if (transient && argument == "--time") {
      options.time = sweep(false);
    } else if (transient && argument == "--normalization") {
      options.normalization = PositiveNumber(value(), argument);
    } else if (transient && argument == "--precision-index") {
      options.precisionIndex = WholeNumberFromOne(value(), argument);
    } else if (argument.starts_with("-") || !options.net.empty()) {
      throw std::invalid_argument("unexpected argument \"" + argument + "\"");
    } else {
      options.net = argument;
    }
  }
  if (options.net.empty()) throw std::invalid_argument("no net file given");
  if (options.measures.empty()) throw std::invalid_argument("no measure given (-m KIND:OBJECT)");
  // The transient command has no default time span, so --time is required.
  if (transient && !options.time) throw std::invalid_argument("--time FROM TO STEPS is required");
  return options;
}

// The model is read from a file of this run's own: a graph built here, or a
// copy of --graph, which a marking argument's rebuilds must not overwrite.
class PrivateGraphFile {
 public:
  // The file name includes the process id, so runs of the tool at the same time use different
  // files in the temp directory.
  PrivateGraphFile() : path_(fs::temp_directory_path() / ("tessaly-graph-" + std::to_string(::getpid()) + ".rag")) {}
  ~PrivateGraphFile() {
    // Removal errors go into a discarded error_code, so the destructor never throws, even when no
    // file was ever written.
    std::error_code ignored;
    fs::remove(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void PrepareGraph(const PerformanceOptions& options, model::TKelDesigner& document, const fs::path& path) {
  if (!options.graph.empty()) {
    // overwrite_existing replaces any file already left at this path.
    fs::copy_file(options.graph, path, fs::copy_options::overwrite_existing);
    return;
  }
  Progress progress;
  // A hidden reachability session builds the graph straight into the private path. Its limit comes
  // from --limit, or else from the default rebuild settings, and the window is closed once Build
  // returns.
  reachability::ReachabilitySession window(document, progress);
  const reachability::BuildSettings settings = performance::DefaultRebuildSettings();
  window.SetVisible(false);
  window.SetMarkingsLimit(options.limit.value_or(settings.markingsLimit));
  window.SetCaption(model::OpenedNetCaption(options.net));
  window.SetCurrentGraphFile(path);
  window.Build();
  window.Close();
}

void SetRange(performance::SweepRange& range, const Sweep& sweep) {
  // Only each field's text is set: from, to and step map to initial, final and step.
  range.initial.text = sweep.from;
  range.final.text = sweep.to;
  range.step.text = sweep.step;
}

void PrintListing(const std::vector<std::string>& lines, std::ostream& out) {
  for (const std::string& line : lines) out << line << "\n";
}

int RunSteadySession(const PerformanceOptions& options, model::TKelDesigner& document, const fs::path& graph,
                     std::ostream& out, std::ostream& err) {
  Progress progress;
  performance::SteadyStateSession session(document, progress, graph);
  // A --limit also bounds the graph rebuilds the session makes for a marking argument. Without it,
  // the session's own rebuild limit stays.
  if (options.limit) session.Arguments().rebuild.markingsLimit = *options.limit;
  // A graph the session cannot open ends the run with kExitError before any measure is added.
  if (!session.Open()) return kExitError;
  for (const auto& [kind, object] : options.measures) session.AddItem(kind, object);
  // Any method other than seidel means Gauss, and parsing has already narrowed the value to these
  // two.
  session.useSeidel = options.method == "seidel";
  session.precisionText = options.precision;
  session.iterationsText = options.iterations;
  if (options.arg1) {
    session.ChooseArgument(1, options.arg1->argument);
    SetRange(session.range1, *options.arg1);
  }
  if (options.arg2) {
    session.ChooseArgument(2, options.arg2->argument);
    SetRange(session.range2, *options.arg2);
  }
  // A refused Start is treated as a usage error with kExitUsage, not as a solver failure.
  if (!session.Start()) {
    err << "tessaly-cli steady: a sweep field reads 0 (" << session.range1.initial.text << ", "
        << session.range1.final.text << ", " << session.range1.step.text << ")\n";
    return kExitUsage;
  }
  if (!session.ResultsReady()) return kExitError;  // the solver's message is on stderr
  PrintListing(session.Listing(), out);
  // The listing is always printed first, and is also saved when -o is given.
  if (!options.listing.empty()) session.SaveListing(options.listing);
  return kExitOk;
}

int RunTransientSession(const PerformanceOptions& options, model::TKelDesigner& document, const fs::path& graph,
                        std::ostream& out) {
  Progress progress;
  performance::TransientSession session(document, progress, graph);
  if (options.limit) session.Arguments().rebuild.markingsLimit = *options.limit;
  if (!session.Open()) return kExitError;
  for (const auto& [kind, object] : options.measures) session.AddItem(kind, object);
  SetRange(session.time, *options.time);
  if (options.arg2) {
    session.ChooseArgument2(options.arg2->argument);
    SetRange(session.range2, *options.arg2);
  }
  session.normalizationText = options.normalization;
  session.precisionIndexText = options.precisionIndex;
  // Unlike the steady session, Start's result is not checked here; ResultsReady alone decides
  // success.
  session.Start();
  if (!session.ResultsReady()) return kExitError;  // the reason is on stderr
  PrintListing(session.Listing(), out);
  if (!options.listing.empty()) session.SaveListing(options.listing);
  return kExitOk;
}

int RunPerformance(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, bool transient) {
  const auto parsed = ParseOrExplain(transient ? "transient" : "steady", transient ? kTransientUsage : kSteadyUsage, err,
                                     [&] { return ParseOptions(arguments, transient); });
  if (!parsed) return kExitUsage;
  const char* command = transient ? "transient" : "steady";
  return WithLoadedNet(parsed->net, err, [&](model::TKelDesigner& document) {
    // Every macro-state formula is checked before any object name, and the first bad formula ends
    // the run with kExitError.
    for (const auto& [kind, object] : parsed->measures) {
      if (!performance::IsMacroStateKind(kind)) continue;
      if (const auto error = performance::MacroStateFormulaError(document, object)) {
        err << "tessaly-cli " << command << ": -m " << KindName(kind) << ":" << object << ": " << *error << "\n";
        return kExitError;
      }
    }
    try {
      // A measure that names a missing place or transition is a usage error: it exits with
      // kExitUsage and puts the command's name before the message.
      for (const auto& [kind, object] : parsed->measures) CheckMeasureObject(document, kind, object);
    } catch (const std::invalid_argument& error) {
      err << "tessaly-cli " << command << ": " << error.what() << "\n";
      return kExitUsage;
    }
    try {
      // graph lives inside the try block, so its file is removed after the session finishes and
      // also when anything throws.
      const PrivateGraphFile graph;
      PrepareGraph(*parsed, document, graph.Path());
      return transient ? RunTransientSession(*parsed, document, graph.Path(), out)
                       : RunSteadySession(*parsed, document, graph.Path(), out, err);
    } catch (const std::exception& error) {
      err << error.what() << "\n";
      return kExitError;
    }
  });
}

}  // namespace

int RunSteady(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunPerformance(arguments, out, err, false);
}

int RunTransient(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return RunPerformance(arguments, out, err, true);
}

}  // namespace tessaly::cli
