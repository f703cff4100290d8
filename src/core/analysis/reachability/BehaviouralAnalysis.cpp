/*
 * Sets each reachability-graph marking's home flag and summarises the net's behavioural properties
 * as text. AnalyseBehaviour finds components, scans every marking for its largest place value and
 * home status, marks transitions with zero fire counts as dead, then WriteLines turns the report's
 * flags into lines. A stop while finding components returns the report with no lines; a later stop
 * keeps going but yields the aborted lines.
 */
#include "analysis/reachability/BehaviouralAnalysis.h"

#include "analysis/reachability/ReachabilityGraph.h"
#include "analysis/reachability/StronglyConnected.h"
#include "host/Progress.h"
#include "model/Transitions.h"
#include "text/NumberFormat.h"

namespace tessaly::reachability {
namespace {

std::string BoundednessLine(double maximum) {
  if (maximum == 0) return "Warning !! No markers found in positions !!";
  if (maximum == 1) return "The Net is 1-bounded, thus it is Safe";
  // Checked before the general case so the unbounded value is never formatted as a bound.
  if (maximum == model::kUnbounded) return "The Net is Not bounded!";
  return "The Net is " + text::FormatGeneral(maximum) + "-bounded, but not safe!";
}

void WriteLines(BehaviouralReport& report) {
  auto& lines = report.propertyLines;
  lines.push_back(BoundednessLine(report.maximum));
  if (report.stopped) {
    lines.push_back("Warning: Analysis aborted. Activity data missing!");
  } else {
    lines.push_back(report.active ? "The Net Is Active" : "The Net is Not Active");
  }
  if (report.deadTransitions) lines.push_back("Warning: There are dead transitions!");
  // After a stop the home flags were forced, so reinitialisability and steady mode are replaced by
  // warnings.
  if (report.stopped) {
    lines.push_back("Warning: Analysis aborted. Initialibility unknown!!");
    lines.push_back("Warning: Analysis aborted. Net Mode unknown!");
    lines.push_back("Warning: Analysis aborted. Most properties are unclear!");
    return;
  }
  lines.push_back(report.reinitialisable ? "The Net is Reinitialisible" : "The Net is not Reinitialisible");
  const bool steady = report.reinitialisable && report.active && report.bounded;
  lines.push_back(steady ? "The Net works in Steady Mode !" : "The Net is unSteady");
  lines.push_back("Analysis complete !!!");
}

}  // namespace

BehaviouralReport AnalyseBehaviour(ReachabilityGraph& graph, Progress& progress) {
  BehaviouralReport report;
  progress.SetStatus(kConnectionsStatus);
  const Components components = FindComponents(graph, progress, report.connectionsStopped);
  if (report.connectionsStopped) return report;

  progress.SetStatus(kAnalysingStatus);
  const std::vector<char> home = HomeMarkings(graph, components);
  const int n = graph.Count();
  report.active = true;
  std::vector<double> values;
  for (int q = 0; q < n; ++q) {
    // The product is taken in 64 bits so large marking counts do not overflow; n is at least 1
    // inside the loop.
    progress.SetGauge(static_cast<int>(100LL * q / n));
    graph.ReadValues(q, values);
    for (double value : values) {
      if (value > report.maximum) report.maximum = value;
    }
    // Once a stop is requested, the remaining markings count as home ones.
    if (progress.StopRequested()) report.stopped = true;
    // Active stays true only while every marking seen is home.
    const bool isHome = report.stopped || home[static_cast<std::size_t>(q)] != 0;
    graph.SetHome(q, isHome);
    report.active = report.active && isHome;
  }
  for (std::size_t i = 0; i < graph.Transitions().size(); ++i) {
    const int fired = graph.FireCount(static_cast<int>(i));
    report.transitionCounters.emplace_back(graph.Transitions()[i]->Name(), fired);
    // A transition that never fired during the build makes the net not active.
    if (fired == 0) {
      report.active = false;
      report.deadTransitions = true;
    }
  }
  report.bounded = report.maximum < model::kUnbounded;
  // Guards an empty graph before reading the home flag of marking 0 set above.
  report.reinitialisable = n > 0 && graph.Home(0);
  WriteLines(report);
  return report;
}

}  // namespace tessaly::reachability
