/*
 * Runs the transient analysis: the time points form the inner axis and an optional second argument
 * forms the outer loop. For each second-argument value, Run rebuilds the generator and uniformizes
 * it with the normalization coefficient. It then evaluates the times in passes whose size is
 * bounded by memory, and EvaluatePass solves one batch of times and records the measures for each.
 * The second argument's value and the update lock are saved before the loop and restored on the
 * normal path and when an exception escapes. A refused graph or exhausted memory is shown to the
 * user rather than propagated.
 */
#include "analysis/performance/TransientSession.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <charconv>
#include <cmath>

#include "analysis/performance/Listing.h"
#include "analysis/performance/MarkovMemory.h"
#include "host/Progress.h"
#include "model/KelDesigner.h"
#include "text/NumberFormat.h"

namespace tessaly::performance {

// Each point in a pass needs one long double per marking. With 256 MiB and a 16-byte long double,
// 1,000,000 markings fit 16 points and 100,000 fit 167. The result is never below kTimesPerPass,
// and 0 markings is treated as 1.
std::size_t TimesPerPass(std::size_t markings, std::size_t sumsBytes) {
  const std::size_t fitting = sumsBytes / (std::max<std::size_t>(markings, 1) * sizeof(long double));
  return std::max(kTimesPerPass, fitting);
}

std::vector<std::string> TransientSession::Argument2Choices() const { return arguments_.Choices(); }

void TransientSession::ChooseArgument2(const std::string& text) {
  argument2 = text;
  range2.step.enabled = !SweepArguments::IsMarkingArgument(text);
  if (range2.step.enabled) return;
  double initial = 0, final = 0;
  // A text that does not parse leaves 0 for that bound. For example, initial 1 and final 10 show
  // 9, and the shown value is never below 1.
  std::from_chars(range2.initial.text.data(), range2.initial.text.data() + range2.initial.text.size(), initial);
  std::from_chars(range2.final.text.data(), range2.final.text.data() + range2.final.text.size(), final);
  range2.step.text = std::to_string(std::max(1LL, std::llround(final - initial)));
}

double TransientSession::Normalization() const {
  double value = 0;
  const auto [end, error] = std::from_chars(normalizationText.data(), normalizationText.data() + normalizationText.size(), value);
  // Any text that is not wholly a positive number, including 0, a negative value or NaN, gives 1.
  if (error != std::errc() || end != normalizationText.data() + normalizationText.size() || !(value > 0)) return 1;
  return value;
}

int TransientSession::PrecisionIndex() const {
  int value = 0;
  const auto [end, error] =
      std::from_chars(precisionIndexText.data(), precisionIndexText.data() + precisionIndexText.size(), value);
  // Unparsable text gives 10, and a parsed value of 0 or less gives 1. "500" gives 500, "-3" gives
  // 1 and "abc" gives 10.
  if (error != std::errc() || end != precisionIndexText.data() + precisionIndexText.size()) return 10;
  return value <= 0 ? 1 : value;
}

bool TransientSession::Start() {
  breakRequested_ = false;
  resultsReady_ = false;
  if (engine_.Items().empty()) return false;
  // No field is refused here: a range text that is not a number throws from TransientPoints before
  // running_ is set.
  const std::vector<double> times = TransientPoints(time);
  const std::vector<double> points2 = argument2 == kNoArgument ? std::vector<double>{0} : TransientPoints(range2);
  running_ = true;
  try {
    Run(times, points2);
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

void TransientSession::Run(const std::vector<double>& times, const std::vector<double>& points2) {
  const int n1 = static_cast<int>(times.size()), n2 = static_cast<int>(points2.size());
  engine_.ResolveDependencies();
  engine_.AllocateResults(n1, n2);
  // timeValues_ and values2_ are zeroed per run, then filled only for the times and outer values
  // actually reached.
  truncationShown_ = false;
  timeValues_.assign(times.size(), 0);
  values2_.assign(points2.size(), 0);
  const double saved2 = arguments_.Get(argument2);
  const bool locked = document_.UpdateLock();
  document_.SetUpdateLock(true);
  iterationsStatus_ = "Iterations to go: " + std::to_string(n1 * n2);
  auto restore = [&] {
    arguments_.Set(argument2, saved2);
    document_.SetUpdateLock(locked);
  };
  try {
    // A break ends the outer loop once the current pass loop has returned.
    for (int i = 0; i < n2 && !breakRequested_; ++i) {
      arguments_.Set(argument2, points2[static_cast<std::size_t>(i)]);
      engine_.BuildGenerator();
      progress_.SetStatus(kUniformizeStatus);
      const Generator& q = engine_.Q();
      const auto markings = static_cast<std::size_t>(q.size);
      // The sums may take half of what there is, up to their own bound.
      const std::uint64_t available = engine_.Memory().Available();
      // The budget is half of what is available, capped at kPassSumsBytes. An Available() of 0
      // means unknown and keeps the cap.
      const std::size_t perPass = TimesPerPass(
          markings, available != 0 ? std::min<std::uint64_t>(kPassSumsBytes, available / 2) : kPassSumsBytes);
      // The workspace is declared for a pass no larger than the whole grid, before uniformizing.
      engine_.Memory().Require(TransientBytes(markings, q.offDiagonal.column.size(), std::min(times.size(), perPass)),
                               markings);
      // The chain is uniformized once per outer value and reused by every pass over the times.
      chain_ = Uniformize(q, Normalization());
      // With 40 times and perPass 16, the passes cover [0,16), [16,32) and [32,40).
      for (std::size_t first = 0; first < times.size() && !breakRequested_; first += perPass) {
        // A stopped pass ends the times for this value, but the value itself is still recorded
        // below.
        if (!EvaluatePass(times, first, std::min(times.size(), first + perPass), i)) break;
      }
      values2_[static_cast<std::size_t>(i)] = points2[static_cast<std::size_t>(i)];
      breakAware_->ProcessEvents();
    }
  } catch (...) {
    try {
      restore();
    } catch (...) {
      document_.SetUpdateLock(locked);  // the first error is the one to report
    }
    throw;
  }
  restore();
  // Results are marked ready even after a break, and the listing is built only when there was no
  // break.
  resultsReady_ = true;
  if (breakRequested_) return;
  listing_ = argument2 == kNoArgument ? OneDimensionalListing(engine_, "Time", timeValues_)
                                      : TwoDimensionalListing(engine_, "Time", timeValues_, argument2, values2_);
}

bool TransientSession::EvaluatePass(const std::vector<double>& times, std::size_t first, std::size_t last, int i) {
  // n2 comes from values2_, which Run sized to the outer grid, so this countdown matches Run's
  // initial n1 * n2.
  const int n1 = static_cast<int>(times.size()), n2 = static_cast<int>(values2_.size());
  const std::vector<double> pass(times.begin() + static_cast<std::ptrdiff_t>(first),
                                 times.begin() + static_cast<std::ptrdiff_t>(last));
  TransientDistributions distributions;
  // The whole pass is solved together. A failed or interrupted solve returns false and evaluates
  // nothing from this pass.
  if (!SolveTransient(chain_, PrecisionIndex(), pass, distributions, *breakAware_) || breakRequested_) return false;
  for (std::size_t index = 0; index < pass.size(); ++index) {
    const int j = static_cast<int>(first + index);
    const double t = pass[index];
    // Each time's distribution is copied into the engine's probabilities, where EvaluateMeasures
    // reads it.
    engine_.Probabilities() = distributions.Probabilities(index);
    // j is the global index first + index, so results from different passes land in the right
    // column.
    WarnWhenTruncated(t, PrecisionIndex());
    engine_.EvaluateMeasures(j, i, *breakAware_);
    timeValues_[static_cast<std::size_t>(j)] = t;
    iterationsStatus_ = "Iterations to go: " + std::to_string(n1 * (n2 - i) - j);
    breakAware_->ProcessEvents();
    if (breakRequested_) return false;
  }
  return true;
}

// The sum over K terms loses the Poisson weight beyond K; once Lambda t
// nears K the results drop towards 0, which the user must be told.
void TransientSession::WarnWhenTruncated(double t, int k) {
  if (truncationShown_) return;
  // mass is what K Poisson weights at lambda * t retain. Below 0.999 the user is told, at most
  // once per run, because Run clears the flag.
  const long double mass = TruncatedMass(PoissonWeights(chain_.lambda * t, k));
  if (mass >= 0.999L) return;
  truncationShown_ = true;
  document_.GetHost().ShowInformation("The precision index " + std::to_string(k) + " is too small from time " +
                                      text::FormatGeneral(t) + " on (Lambda x t = " +
                                      text::FormatGeneral(chain_.lambda * t) +
                                      "): the probabilities there are incomplete. Increase the precision index.");
}

}  // namespace tessaly::performance
