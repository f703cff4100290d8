/*
 * Carries out the eval command: ParseOptions turns the arguments into EvalOptions, and
 * CommandLineVariables then answers name lookups from those options while the formula is
 * evaluated. With --raw the text goes straight to TRxMathParser and its result is printed.
 * Otherwise the text is compiled, evaluated, and passed through ActualValue as a real parameter
 * before printing. A bad command line gives kExitUsage with the reason and the usage, and any
 * exception from evaluating gives kExitError with its message.
 */
#include "EvalCommand.h"

#include <map>
#include <ostream>
#include <stdexcept>
#include <string_view>

#include "CommandLine.h"
#include "NumberOption.h"
#include "formula/ActualValue.h"
#include "formula/CompiledFormula.h"
#include "formula/RxMathParser.h"
#include "formula/VariableResolver.h"
#include "text/CaseFolding.h"
#include "text/NumberFormat.h"

namespace tessaly::cli {

const char* const kEvalUsage =
    "eval [--raw] [--ref VALUE] [--var NAME=VALUE]... TEXT\n"
    "      Evaluate a formula and print its actual value as a real parameter\n"
    "      (negative results read 0). --raw prints the evaluator's own result.\n"
    "      RefV is the reference value (--ref, 0 by default); --var gives a\n"
    "      value to a name such as P1_TOKENS.";

namespace {

struct EvalOptions {
  bool raw = false;
  double reference = 0;
  // std::less<> lets Resolve look a std::string_view up without first building a std::string.
  std::map<std::string, double, std::less<>> variables;  // upper-case names
  std::string text;
};

// Resolves RefV and the names given on the command line, as a formula
// without an owner would resolve RefV.
class CommandLineVariables : public formula::VariableResolver {
 public:
  explicit CommandLineVariables(const EvalOptions& options) : options_(options) {}
  // RefV is checked before the map, so a --var named RefV is never returned. Only upper-case names
  // can match, because the map keys are upper-cased when parsed. The int argument is ignored.
  bool Resolve(std::string_view name, int, double& value) const override {
    if (name == "REFV") {
      value = options_.reference;
      return true;
    }
    const auto found = options_.variables.find(name);
    if (found == options_.variables.end()) return false;
    value = found->second;
    return true;
  }

 private:
  const EvalOptions& options_;
};

EvalOptions ParseOptions(const std::vector<std::string>& arguments) {
  EvalOptions options;
  bool haveText = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // When --ref or --var is the last argument, no value follows it, so it falls through to the
    // "--" prefix branch and is reported as incomplete.
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--raw") {
      options.raw = true;
    } else if (argument == "--ref" && hasValue) {
      options.reference = NumberOption(arguments[++i], "--ref");
    } else if (argument == "--var" && hasValue) {
      const std::string& assignment = arguments[++i];
      const std::size_t equals = assignment.find('=');
      // An equals sign at position 0, as in "=3", means an empty name; "P1=" still reaches
      // NumberOption with an empty value.
      if (equals == std::string::npos || equals == 0) throw std::invalid_argument("--var expects NAME=VALUE");
      // A repeated name overwrites the earlier one whatever its case: "--var p1=1 --var P1=2"
      // leaves P1 at 2.
      options.variables[text::UpperCase(assignment.substr(0, equals))] =
          NumberOption(assignment.substr(equals + 1), "--var " + assignment.substr(0, equals));
    } else if (argument == "--") {
      if (!hasValue || haveText) throw std::invalid_argument("eval takes exactly one formula text");
      options.text = arguments[++i];
      haveText = true;
    } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
      throw std::invalid_argument("unknown or incomplete option \"" + argument + "\"");
    } else {
      if (haveText) throw std::invalid_argument("eval takes exactly one formula text");
      options.text = argument;
      haveText = true;
    }
  }
  if (!haveText) throw std::invalid_argument("eval needs a formula text");
  return options;
}

}  // namespace

int RunEval(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  EvalOptions options;
  try {
    options = ParseOptions(arguments);
  } catch (const std::invalid_argument& problem) {
    err << "tessaly-cli eval: " << problem.what() << "\nUsage: tessaly-cli " << kEvalUsage << "\n";
    return kExitUsage;
  }
  CommandLineVariables variables(options);
  try {
    if (options.raw) {
      formula::TRxMathParser parser(&variables);
      out << text::FormatGeneral(parser.Evaluate(options.text)) << "\n";
    } else {
      const auto program = formula::CompiledFormula::Compile(options.text);
      out << text::FormatGeneral(formula::ActualValue(program.Evaluate(&variables), formula::fkReal)) << "\n";
    }
  } catch (const std::exception& fault) {
    err << fault.what() << "\n";
    return kExitError;
  }
  return kExitOk;
}

}  // namespace tessaly::cli
