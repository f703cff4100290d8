// Steps per second of a headless simulation run (no animation, no waits) on
// a Kanban-style cell net: four cells in a line, each with a kanban place, a
// machine, a rework loop and an output buffer; 17 timed and instantaneous
// transitions whose delays, guards and weights are formulas over the marking.

#include <benchmark/benchmark.h>

#include <string>

#include "support/RecordingHost.h"
#include "model/ClassRegistry.h"
#include "model/KelDesigner.h"
#include "simulation/SimulationSession.h"
#include "model/NetFile.h"

namespace {

using tessaly::RecordingHost;
using tessaly::model::TKelDesigner;

constexpr int kCells = 4;
constexpr int kKanbans = 3;

std::string Formula(const std::string& element, const std::string& text, const std::string& reference = "1") {
  return "  <" + element + " formula=\"" + text + "\" Value_Reference=\"" + reference +
         "\" Value_Actual=\"0\" />\r\n";
}

std::string Place(const std::string& name, int tokens, int index) {
  return "<object class=\"TclsNodeDiscrete\" name=\"" + name + "\" left=\"" + std::to_string(60 * index) +
         "\" top=\"60\" group=\"\" name=\"" + name + "\" size=\"osNormal\" capacity=\"9999\" markers=\"" +
         std::to_string(tokens) + "\">\r\n" + Formula("cost", "RefV") + "</object>\r\n";
}

// A timed transition when `delay` is given, else an instantaneous one.
std::string Transition(const std::string& name, const std::string& guard, const std::string& delay, int index) {
  std::string text = std::string("<object class=\"") + (delay.empty() ? "TclsTransInstant" : "TclsTransTimed") +
                     "\" name=\"" + name + "\" left=\"" + std::to_string(60 * index) +
                     "\" top=\"160\" group=\"\" size=\"osNormal\" angle=\"0\">\r\n" + Formula("guard", guard) +
                     Formula("priority", "RefV");
  if (delay.empty()) {
    text += Formula("speed", "RefV");
  } else {
    text += Formula("rate", "RefV") + Formula("delay", delay) + Formula("reward", "RefV");
  }
  return text + "</object>\r\n";
}

std::string Arc(const std::string& from, const std::string& to, const std::string& weight) {
  static int count = 0;
  const std::string name = "L" + std::to_string(++count);
  return "<object class=\"TclsLinkNormal\" name=\"" + name + "\" group=\"\" name=\"" + name + "\" src=\"" + from +
         "\" dst=\"" + to + "\">\r\n" + Formula("weight", weight) + "</object>\r\n";
}

std::string KanbanNet() {
  std::string text;
  int index = 0;
  for (int i = 1; i <= kCells; ++i) {
    const std::string n = std::to_string(i), previous = std::to_string(i - 1);
    text += Place("pk" + n, kKanbans, ++index);
    text += Place("pm" + n, 0, ++index);
    text += Place("pb" + n, 0, ++index);
    text += Place("po" + n, 0, ++index);
    // A part enters the cell when a kanban is free, and frees the kanban of
    // the cell it came from.
    text += Transition("tin" + n, "RefV", "", ++index);
    text += Arc("pk" + n, "tin" + n, "RefV") + Arc("tin" + n, "pm" + n, "1");
    if (i > 1) text += Arc("po" + previous, "tin" + n, "RefV") + Arc("tin" + n, "pk" + previous, "1");
    // Machining ends well (slower when the machine is crowded) or needs rework.
    text += Transition("tok" + n, "RefV", "0.5+PM" + n + "_TOKENS*0.1", ++index);
    text += Arc("pm" + n, "tok" + n, "RefV") + Arc("tok" + n, "po" + n, "1");
    text += Transition("tredo" + n, "PB" + n + "_TOKENS#2", "RefV*0.7", ++index);
    text += Arc("pm" + n, "tredo" + n, "RefV") + Arc("tredo" + n, "pb" + n, "1");
    text += Transition("tback" + n, "RefV", "", ++index);
    text += Arc("pb" + n, "tback" + n, "RefV") + Arc("tback" + n, "pm" + n, "1");
  }
  const std::string last = std::to_string(kCells);
  text += Transition("tout", "RefV", "1", ++index);
  text += Arc("po" + last, "tout", "RefV") + Arc("tout", "pk" + last, "1");
  return text;
}

void RunSteps(benchmark::State& state, bool history) {
  tessaly::model::RegisterStandardClasses();
  RecordingHost host;
  TKelDesigner document(host);
  tessaly::model::LoadNetFromText(document, KanbanNet());
  tessaly::simulation::SimulationSession session(document);
  session.Engine().SetFixedSeed(1);
  session.Open();
  session.SetHistoryChecked(history);
  session.SetTimeStep(0.1);
  session.Start();
  for (auto _ : state) benchmark::DoNotOptimize(session.HandleStepRequest());
  state.SetItemsProcessed(state.iterations());
  state.counters["time"] = session.Time();
}

void BM_SimulationSteps(benchmark::State& state) { RunSteps(state, false); }
BENCHMARK(BM_SimulationSteps);

// The same run recording the history table, as with the "History" box checked.
void BM_SimulationStepsWithHistory(benchmark::State& state) { RunSteps(state, true); }
BENCHMARK(BM_SimulationStepsWithHistory);

}  // namespace

BENCHMARK_MAIN();
