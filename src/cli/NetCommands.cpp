/*
 * Implements the check and resave commands, which share one pattern. ExpectArguments vets the
 * command line. WithNet then registers the standard classes, builds a document on a StreamHost
 * that writes to stderr, and runs the command's job. Each job reads the net with LoadAnyNet, so a
 * PNML file is accepted as well as a net file, and the read's NetRead result decides the exit
 * code.
 */
#include "NetCommands.h"

#include <algorithm>
#include <exception>
#include <map>
#include <ostream>
#include <string_view>

#include "CommandLine.h"
#include "PnmlCommands.h"
#include "StreamHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "model/NetFile.h"

namespace tessaly::cli {

const char* const kCheckUsage =
    "check NET\n"
    "      Read a net file and print how many objects of each class it holds,\n"
    "      one \"ClassName count\" line per class. Objects the file holds but\n"
    "      that cannot be read are listed on stderr.";

const char* const kResaveUsage =
    "resave NET OUT\n"
    "      Read a net file and write it again to OUT.";

namespace {

// The command line holds `count` file names; anything else is named.
bool ExpectArguments(const char* command, const std::vector<std::string>& arguments, std::size_t count,
                     const char* usage, std::ostream& err) {
  // Any word starting with "--" counts as an option these commands do not take, even when the
  // number of words is right.
  const auto option = std::find_if(arguments.begin(), arguments.end(),
                                   [](const std::string& argument) { return argument.starts_with("--"); });
  if (arguments.size() == count && option == arguments.end()) return true;
  err << "tessaly-cli " << command << ": ";
  if (option != arguments.end()) {
    err << "unexpected argument \"" << *option << "\"\n";
  } else {
    // With no option present, the count must be wrong: "check a b" prints "expects 1 file name,
    // not 2".
    err << "expects " << count << (count == 1 ? " file name" : " file names") << ", not " << arguments.size() << "\n";
  }
  err << "Usage: tessaly-cli " << usage << "\n";
  return false;
}

// Runs `job` on a fresh document; its failure is reported as the net's.
// A damaged net ends with kExitError once the job is done.
template <typename Job>
int WithNet(std::ostream& err, Job job) {
  model::RegisterStandardClasses();
  StreamHost host(err);
  model::TKelDesigner document(host);
  try {
    // An exception from the read or the write yields kExitNetFailed, even when part of the job was
    // already done.
    return job(document) == model::NetRead::Damaged ? kExitError : kExitOk;
  } catch (const std::exception& error) {
    err << error.what() << "\n";
    return kExitNetFailed;
  }
}

}  // namespace

int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (!ExpectArguments("check", arguments, 1, kCheckUsage, err)) return kExitUsage;
  return WithNet(err, [&](model::TKelDesigner& document) {
    const model::NetRead read = LoadAnyNet(document, arguments[0]);
    std::map<std::string_view, int> counts;
    // Counts are keyed by class name, but printing walks the registry's entries. Lines therefore
    // come in registry order, and a class with no objects prints nothing.
    for (int i = 0; i < document.ObjectCount(); ++i) ++counts[document.Objects(i).ClassName()];
    for (const model::ClassInfo& info : model::ClassRegistry::Instance().Entries()) {
      const auto found = counts.find(info.name);
      if (found != counts.end()) out << info.name << " " << found->second << "\n";
    }
    return read;
  });
}

int RunResave(const std::vector<std::string>& arguments, std::ostream&, std::ostream& err) {
  if (!ExpectArguments("resave", arguments, 2, kResaveUsage, err)) return kExitUsage;
  return WithNet(err, [&](model::TKelDesigner& document) {
    const model::NetRead read = LoadAnyNet(document, arguments[0]);
    // The net is written even when the read reported it damaged, and the exit code still reports
    // that damage.
    model::SaveNet(document, arguments[1]);
    return read;
  });
}

}  // namespace tessaly::cli
