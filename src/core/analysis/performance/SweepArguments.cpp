/*
 * Maps sweep argument names onto the model: "Lm..." names a timed transition's rate, and "M(...)"
 * names a place's token count. Get reads the current value and Set writes it. A rate is written
 * directly. A marking is rounded into the graph's token vector and applied to the net, then the
 * reachability graph is rebuilt through a hidden reachability session and reloaded into the
 * engine. Both lookups search the engine's current lists, so names resolve against whichever graph
 * was loaded last.
 */
#include "analysis/performance/SweepArguments.h"

#include <cmath>

#include "analysis/performance/CalcEngine.h"
#include "analysis/reachability/ReachabilitySession.h"
#include "formula/ExtendedArithmetic.h"
#include "host/Progress.h"
#include "model/KelDesigner.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::performance {

reachability::BuildSettings DefaultRebuildSettings() {
  reachability::BuildSettings settings;
  settings.resetInitialMarking = true;
  settings.unboundedControl = true;
  settings.priorityMode = false;
  settings.removeUnsteady = false;
  settings.markingsLimit = 5000;
  return settings;
}

SweepArguments::SweepArguments(CalcEngine& engine, Progress& progress, std::filesystem::path graphFile)
    : engine_(engine), progress_(progress), graphFile_(std::move(graphFile)) {}

std::vector<std::string> SweepArguments::Choices() const {
  std::vector<std::string> choices{kNoArgument};
  for (const model::TclsTrans* t : engine_.TimedTransitions()) choices.push_back("Lm" + t->Name().substr(1));
  for (const std::string& place : engine_.Graph().places) choices.push_back("M(" + place + ")");
  return choices;
}

// "Lm" + s names the timed transition whose name, without its first letter,
// is s: whatever that letter is, so that a transition not named "t..." is
// still found.
model::TclsTrans* SweepArguments::RateTransition(const std::string& text) const {
  // A name of exactly "Lm" has an empty suffix, so it matches a timed transition whose name is one
  // character long.
  if (!text.starts_with("Lm")) return nullptr;
  const std::string suffix = text.substr(2);
  for (model::TclsTrans* t : engine_.TimedTransitions()) {
    // When two transitions differ only in their first letter, the first one in TimedTransitions
    // wins.
    if (t->Name().size() >= 1 && t->Name().substr(1) == suffix) return t;
  }
  return nullptr;
}

// "M(" + name + ")" names the place itself, in the graph's place list.
int SweepArguments::MarkingPlace(const std::string& text) const {
  // For example, "M(P1)" has size 5 and substr(2, 2) gives "P1"; "M()" gives an empty name.
  if (!text.starts_with("M(") || !text.ends_with(")")) return -1;
  const std::string name = text.substr(2, text.size() - 3);
  const auto& places = engine_.Graph().places;
  for (std::size_t p = 0; p < places.size(); ++p) {
    if (places[p] == name) return static_cast<int>(p);
  }
  return -1;
}

double SweepArguments::Get(const std::string& text) const {
  if (model::TclsTrans* t = RateTransition(text)) {
    // The cast relies on RateTransition returning only entries of TimedTransitions.
    return static_cast<model::TclsTransTimed*>(t)->Rate().Value_Reference();
  }
  const int place = MarkingPlace(text);
  if (place >= 0) {
    // A place with no object in placeObjects reads 0, the same as an unknown name.
    if (model::TclsNodeDiscrete* object = engine_.Graph().placeObjects[static_cast<std::size_t>(place)]) {
      return object->Tokens();
    }
  }
  return 0;
}

void SweepArguments::Set(const std::string& text, double value) {
  if (model::TclsTrans* t = RateTransition(text)) {
    static_cast<model::TclsTransTimed*>(t)->Rate().SetValue_Reference(value);
    return;
  }
  const int place = MarkingPlace(text);
  if (place < 0) return;
  MarkovGraph& graph = engine_.Graph();
  // If the graph has no markings, a marking argument is left unchanged and nothing is rebuilt.
  if (graph.Markings() == 0) return;
  // The value is rounded with formula::RoundHalfEven before the narrowing cast, because token
  // counts are whole.
  graph.tokens[static_cast<std::size_t>(place)] = static_cast<std::int32_t>(formula::RoundHalfEven(value));
  // The new count is written to the net before the rebuild, so the reachability session builds
  // from it.
  engine_.ApplyToNet(0);
  RebuildGraph();
}

void SweepArguments::RebuildGraph() {
  progress_.SetStatus(kRebuildingStatus);
  model::TKelDesigner& document = engine_.Document();
  // The lock is put back to its earlier state once the session's scope ends, whatever the session
  // left it as.
  const bool locked = document.UpdateLock();
  {
    // The session lives only in this block, so it is destroyed before the graph file is read back.
    reachability::ReachabilitySession window(document, progress_);
    window.SetVisible(false);
    window.SetMarkingsLimit(rebuild.markingsLimit);
    // Reset of the initial marking is forced on here, regardless of rebuild.resetInitialMarking.
    window.SetResetInitialMarking(true);
    window.SetUnboundedControl(rebuild.unboundedControl);
    window.SetPriorityMode(rebuild.priorityMode);
    window.SetRemoveUnsteady(rebuild.removeUnsteady);
    window.SetCurrentGraphFile(graphFile_);
    window.Build();
    window.Close();
  }
  document.SetUpdateLock(locked);
  // The rebuilt file replaces the engine's graph. A file the engine will not load ends the sweep
  // with GraphRefused.
  if (!engine_.LoadGraph(graphFile_, acceptAbsorbing)) throw GraphRefused(kLimitExceededMessage);
}

}  // namespace tessaly::performance
