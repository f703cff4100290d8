#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/MeasureSession.h"
#include "analysis/performance/SweepGrid.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

// The time points one pass over the uniformization's terms sums at once. Each
// holds a vector of the markings in extended precision; more points than
// fit take more passes, each making the terms again, so that the memory
// stays bounded. A pass holds at least kTimesPerPass points, and more while
// their sums fit in kPassSumsBytes: making the terms is most of the work, so
// a usual grid of a few dozen points on a chain of a few hundred thousand
// markings is served by a single pass. `sumsBytes` is less than
// kPassSumsBytes on a machine that has less to give.
inline constexpr std::size_t kTimesPerPass = 16;
inline constexpr std::size_t kPassSumsBytes = std::size_t{256} * 1024 * 1024;
std::size_t TimesPerPass(std::size_t markings, std::size_t sumsBytes = kPassSumsBytes);

// The transient analysis window without its widgets: time as the first
// argument, an optional second one, uniformization with its normalisation
// coefficient and precision index, the run with Break and the listing.
class TransientSession : public MeasureSession {
 public:
  // Markings without arcs are absorbing here.
  TransientSession(model::TKelDesigner& document, Progress& progress, std::filesystem::path graphFile)
      : MeasureSession(document, progress, std::move(graphFile), true) {}

  // --- settings
  SweepRange time{{"0"}, {"100"}, {"10"}};
  std::string argument2 = kNoArgument;
  SweepRange range2{{"1"}, {"10"}, {"11"}};
  std::string normalizationText = "1", precisionIndexText = "500";
  // A marking argument disables its steps field and shows round(final -
  // initial), at least 1, in it.
  void ChooseArgument2(const std::string& text);
  // The argument list: "None", then the rate and marking arguments.
  std::vector<std::string> Argument2Choices() const;

  bool Start();
  std::string StartCaption() const { return running_ && !breakRequested_ ? "Break" : "Start"; }
  const std::vector<double>& TimeValues() const { return timeValues_; }
  const std::vector<double>& Values2() const { return values2_; }
  double Lambda() const { return chain_.lambda; }

 private:
  void Run(const std::vector<double>& times, const std::vector<double>& points2);
  // Tells the user once when K terms cannot hold the probability at time t.
  void WarnWhenTruncated(double t, int k);
  double Normalization() const;
  int PrecisionIndex() const;

  // Evaluates the measures at the times [first, last) of one pass; false
  // when stopped.
  bool EvaluatePass(const std::vector<double>& times, std::size_t first, std::size_t last, int i);

  UniformizedChain chain_;
  std::vector<double> timeValues_, values2_;
  bool truncationShown_ = false;
};

}  // namespace tessaly::performance
