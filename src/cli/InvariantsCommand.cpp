/*
 * Runs the invariants command: it parses NET, -o and --tab, loads the net and computes its
 * invariants in an InvariantsSession. It then prints the structural property lines, followed by
 * the P and T invariant matrices. Calculate runs before the property lines or matrices are read.
 * When -o is given, the chosen tab is selected on the session before SaveToFile, so the file holds
 * that tab's matrix.
 */
#include "InvariantsCommand.h"

#include <charconv>
#include <exception>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "CommandLine.h"
#include "NetCommands.h"
#include "CommandSupport.h"
#include "analysis/invariants/InvariantFile.h"
#include "analysis/invariants/InvariantsSession.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace tessaly::cli {

const char* const kInvariantsUsage =
    "invariants NET [-o FILE.imf] [--tab N]\n"
    "      Compute the P- and T-invariants of a discrete net. Prints the three\n"
    "      structural properties, then the P and T invariant matrices. -o writes\n"
    "      the matrix of tab N (0 to 5, default 2: the P invariant matrix) as an\n"
    "      invariants matrix file; \".imf\" is added to a name without \".\".";

namespace {

struct InvariantsOptions {
  std::string net, output;
  std::optional<int> tab;
};

InvariantsOptions ParseOptions(const std::vector<std::string>& arguments) {
  InvariantsOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Takes the word after the option and moves i past it, so the loop does not read the value as
    // an argument of its own. An option in last place has no value and is refused.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= arguments.size()) throw std::invalid_argument(argument + " needs a value");
      return arguments[++i];
    };
    if (argument == "-o") {
      options.output = value();
    } else if (argument == "--tab") {
      const std::string& text = value();
      int tab = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tab);
      // from_chars must use the whole text, so "2x" and " 2" both fail. The accepted range runs
      // from 0 up to kTabCount, exclusive.
      if (error != std::errc() || end != text.data() + text.size() || tab < 0 || tab >= invariants::kTabCount) {
        throw std::invalid_argument("--tab expects a tab number from 0 to 5, not \"" + text + "\"");
      }
      options.tab = tab;
    } else if (argument.starts_with("-") || !options.net.empty()) {
      throw std::invalid_argument("unexpected argument \"" + argument + "\"");
    } else {
      options.net = argument;
    }
  }
  if (options.net.empty()) throw std::invalid_argument("no net file given");
  // --tab on its own would have no effect, because only the saved file uses it.
  if (options.tab && options.output.empty()) throw std::invalid_argument("--tab chooses what -o writes; give -o too");
  return options;
}

void PrintMatrix(const invariants::InvariantsSession& session, int tab, std::ostream& out) {
  out << invariants::TabCaption(tab) << "\n";
  // A tab with no invariants prints the not-found message instead of a grid.
  if (session.NotFoundShown(tab)) {
    out << invariants::kInvariantsNotFound << "\n";
  } else {
    out << invariants::GridText(session.Matrix(tab), "\n");
  }
}

}  // namespace

int RunInvariants(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const auto parsed = ParseOrExplain("invariants", kInvariantsUsage, err, [&] { return ParseOptions(arguments); });
  if (!parsed) return kExitUsage;
  const InvariantsOptions& options = *parsed;
  return WithLoadedNet(options.net, err, [&](model::TKelDesigner& document) {
    try {
      invariants::InvariantsSession session(document);
      session.Calculate();
      for (const std::string& line : session.PropertyLines()) out << line << "\n";
      PrintMatrix(session, invariants::kTabPInvariants, out);
      PrintMatrix(session, invariants::kTabTInvariants, out);
      if (!options.output.empty()) {
        // Without --tab, the saved file holds the P invariant matrix, which is the default 2 that
        // the usage names.
        session.SelectTab(options.tab.value_or(invariants::kTabPInvariants));
        session.SaveToFile(options.output);
      }
    } catch (const std::exception& error) {
      err << error.what() << "\n";
      return kExitError;
    }
    return kExitOk;
  });
}

}  // namespace tessaly::cli
