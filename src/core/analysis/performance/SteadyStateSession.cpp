/*
 * Drives the steady-state sweep. Start turns the two argument ranges into point lists, and Run
 * walks every pair: argument 2 in the outer loop, argument 1 in the inner loop. For each pair it
 * rebuilds the generator, solves it and evaluates the measures, then builds the listing from the
 * engine's results at the end. SolveSteadyState picks the solver chain: with useSeidel it tries
 * Seidel, then BiCGSTAB seeded from Seidel's iterate, then Gauss; otherwise Gauss alone. Run saves
 * the document's update lock and both arguments' values before the sweep and restores them on the
 * normal path and when an exception escapes. A refused graph or exhausted memory is shown to the
 * user and still counts as a started run.
 */
#include "analysis/performance/SteadyStateSession.h"

#include <algorithm>
#include <new>
#include <charconv>

#include "analysis/performance/Listing.h"
#include "analysis/performance/MarkovMemory.h"
#include "host/Progress.h"
#include "model/KelDesigner.h"

namespace tessaly::performance {

// which == 1 selects the first argument's name and range, and any other value selects the second.
// A marking argument gets a disabled step field showing 1, and ReadSweepNumber reads a disabled
// field as 1 whatever its text.
void SteadyStateSession::ChooseArgument(int which, const std::string& text) {
  std::string& argument = which == 1 ? argument1 : argument2;
  SweepRange& range = which == 1 ? range1 : range2;
  argument = text;
  range.step.enabled = !SweepArguments::IsMarkingArgument(text);
  if (!range.step.enabled) range.step.text = "1";
}

// Only Set on a marking argument rebuilds the graph, so the rebuild settings matter only when a
// marking is swept.
bool SteadyStateSession::RebuildSettingsEnabled() const {
  return SweepArguments::IsMarkingArgument(argument1) || SweepArguments::IsMarkingArgument(argument2);
}

bool SteadyStateSession::StartEnabled() const {
  return HasVisibleItems() && argument1 != kNoArgument;
}

std::string SteadyStateSession::StartHint() const {
  return StartEnabled() ? "Just Click :-)" : "Not enough data to start... :-|";
}

// Solves in place into the engine's probability vector. It returns as soon as a method reports
// Solved or Stopped, and any other outcome from Seidel or BiCGSTAB falls through to the next
// method.
SolveOutcome SteadyStateSession::SolveSteadyState() {
  std::vector<double>& probabilities = engine_.Probabilities();
  if (useSeidel) {
    SeidelSettings settings;
    double precision = 0;
    long long sweeps = 0;
    // The text fields replace the SeidelSettings defaults only when both parse completely. For
    // example, precisionText "1e-6x" leaves both precision and sweeps at their defaults.
    const auto p = std::from_chars(precisionText.data(), precisionText.data() + precisionText.size(), precision);
    const auto s = std::from_chars(iterationsText.data(), iterationsText.data() + iterationsText.size(), sweeps);
    if (p.ec == std::errc() && p.ptr == precisionText.data() + precisionText.size() && s.ec == std::errc() &&
        s.ptr == iterationsText.data() + iterationsText.size()) {
      settings.precision = precision;
      settings.sweeps = sweeps;
    }
    // Seidel's last iterate, handed to BiCGSTAB as its starting point.
    std::vector<double> seidelIterate;
    const SolveOutcome outcome = SolveSeidel(engine_.Q(), settings, probabilities, *breakAware_, &seidelIterate);
    if (outcome == SolveOutcome::Solved || outcome == SolveOutcome::Stopped) return outcome;
    // BiCGSTAB reaches the precision at any size in about the time of a few
    // dozen sweeps, where finding out that an elimination would not fit
    // costs its whole ordering; Gauss stays for what the iteration rejects.
    // It starts from where Seidel stopped, when Seidel got somewhere.
    const Generator& q = engine_.Q();
    // The Krylov workspace is declared to the memory guard before the solve, sized from the
    // marking count and the number of off-diagonal nonzeros.
    engine_.Memory().Require(KrylovBytes(static_cast<std::size_t>(q.size), q.offDiagonal.column.size()),
                             static_cast<std::size_t>(q.size));
    const SolveOutcome krylov = SolveKrylov(q, settings.precision, probabilities, *breakAware_, &seidelIterate);
    if (krylov == SolveOutcome::Solved || krylov == SolveOutcome::Stopped) return krylov;
  }
  // The elimination's own budget, or less on a machine that has less.
  const std::uint64_t available = engine_.Memory().Available();
  // An Available() of 0 is taken as unknown and keeps the full kGaussMemoryBudget; otherwise the
  // smaller of the two values is used.
  const std::size_t budget = available != 0 ? std::min<std::size_t>(kGaussMemoryBudget, available) : kGaussMemoryBudget;
  return SolveGauss(engine_.Q(), probabilities, *breakAware_, budget);
}

// Returns false only before the run begins: when there are no visible items, or when
// SteadySweepPoints has refused and marked a field.
bool SteadyStateSession::Start() {
  breakRequested_ = false;
  resultsReady_ = false;
  if (!HasVisibleItems()) return false;
  // A "None" argument contributes one point of value 0, so Run's loops still execute once. Get and
  // Set do nothing with "None", because it matches neither the "Lm" nor the "M(" form.
  std::vector<double> points1{0}, points2{0};
  if (argument1 != kNoArgument) {
    auto points = SteadySweepPoints(range1);
    if (!points) return false;
    points1 = *points;
  }
  if (argument2 != kNoArgument) {
    auto points = SteadySweepPoints(range2);
    if (!points) return false;
    points2 = *points;
  }
  values1_ = points1;
  values2_ = points2;
  running_ = true;
  // BackToIdle runs on every path. Refusals and bad_alloc are shown and reported as a started run,
  // while any other exception propagates.
  try {
    Run(static_cast<int>(points1.size()), static_cast<int>(points2.size()));
  } catch (const GraphRefused& refusal) {
    BackToIdle();
    ShowRefusal(refusal);
    return true;
  } catch (const std::bad_alloc&) {
    BackToIdle();
    ShowRefusal(GraphRefused(MarkovOutOfMemoryMessage()));
    return true;
  } catch (...) {
    BackToIdle();
    throw;
  }
  BackToIdle();
  return true;
}

// n1 and n2 must equal the sizes of values1_ and values2_, which Start assigns before calling.
void SteadyStateSession::Run(int n1, int n2) {
  engine_.ResolveDependencies();
  engine_.AllocateResults(n1, n2);
  // The pre-sweep values are restored in the reverse order of setting. Restoring a marking
  // argument rebuilds the graph once more.
  const double saved1 = arguments_.Get(argument1), saved2 = arguments_.Get(argument2);
  // The lock state from before the run is kept, so that a lock held by the caller survives the
  // sweep.
  const bool locked = document_.UpdateLock();
  document_.SetUpdateLock(true);
  auto restore = [&] {
    arguments_.Set(argument2, saved2);
    arguments_.Set(argument1, saved1);
    document_.SetUpdateLock(locked);
  };
  bool solved = true;
  try {
    // solved ends the outer loop after a failed solve. A Stopped outcome only leaves the inner
    // loop, and the outer loop then checks breakRequested_.
    for (int i = 0; i < n2 && solved; ++i) {
      arguments_.Set(argument2, values2_[static_cast<std::size_t>(i)]);
      for (int j = 0; j < n1; ++j) {
        arguments_.Set(argument1, values1_[static_cast<std::size_t>(j)]);
        engine_.BuildGenerator();
        const SolveOutcome outcome = SolveSteadyState();
        if (outcome == SolveOutcome::Stopped) break;
        if (outcome != SolveOutcome::Solved) {
          document_.GetHost().ShowError(outcome == SolveOutcome::OutOfMemory ? kGaussTooLarge : kCouldNotSolve);
          solved = false;
          break;
        }
        engine_.EvaluateMeasures(j, i, *breakAware_);
        // A countdown of n1 * (n2 - i) - j. With n1 = 5 and n2 = 3 it shows 15 after the first
        // point and 10 after the first point of the second row.
        iterationsStatus_ = "Iterations to go: " + std::to_string(n1 * (n2 - i) - j);
        breakAware_->ProcessEvents();
        if (breakRequested_) break;
      }
      breakAware_->ProcessEvents();
      if (breakRequested_) break;
    }
  } catch (...) {
    // If restoring fails as well, the lock is still put back, and the original exception is the
    // one rethrown.
    try {
      restore();
    } catch (...) {
      document_.SetUpdateLock(locked);  // the first error is the one to report
    }
    throw;
  }
  restore();
  // A failed solve leaves resultsReady_ false and no listing. A break keeps the partial results
  // but builds no listing.
  if (!solved) return;
  resultsReady_ = true;
  if (breakRequested_) return;
  listing_ = argument2 == kNoArgument
                 ? OneDimensionalListing(engine_, argument1, values1_)
                 : TwoDimensionalListing(engine_, argument1, values1_, argument2, values2_);
}

}  // namespace tessaly::performance
