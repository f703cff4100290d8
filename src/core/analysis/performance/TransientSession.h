#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "analysis/performance/MarkovChain.h"
#include "analysis/performance/SweepArguments.h"
#include "analysis/performance/SweepGrid.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

// The transient analysis window without its widgets: time as the first
// argument, an optional second one, uniformization with its normalisation
// coefficient and precision index, the run with Break and the listing.
class TransientSession {
 public:
  TransientSession(model::TKelDesigner& document, Progress& progress, std::filesystem::path graphFile);

  // Reads the graph file (markings without arcs are absorbing) and builds
  // the generator; false when the graph was cut by the limit.
  bool Open();

  CalcEngine& Engine() { return engine_; }
  SweepArguments& Arguments() { return arguments_; }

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

  void AddItem(int kind, const std::string& objectText);
  void DeleteItem(std::size_t index);
  void ClearItems();

  bool Start();
  void RequestBreak() { breakRequested_ = true; }
  bool Running() const { return running_; }
  std::string StartCaption() const { return running_ && !breakRequested_ ? "Break" : "Start"; }
  const std::string& IterationsStatus() const { return iterationsStatus_; }
  bool ResultsReady() const { return resultsReady_; }
  const std::vector<double>& TimeValues() const { return timeValues_; }
  const std::vector<double>& Values2() const { return values2_; }
  const std::vector<std::string>& Listing() const { return listing_; }
  void SaveListing(std::filesystem::path path) const;
  double Lambda() const { return chain_.lambda; }

 private:
  void Run(const std::vector<double>& times, const std::vector<double>& points2);
  // Tells the user once when K terms cannot hold the probability at time t.
  void WarnWhenTruncated(double t, int k);
  double Normalization() const;
  int PrecisionIndex() const;
  void BackToIdle();

  model::TKelDesigner& document_;
  Progress& progress_;
  bool running_ = false, breakRequested_ = false, resultsReady_ = false;
  std::unique_ptr<Progress> breakAware_;
  CalcEngine engine_;
  SweepArguments arguments_;
  std::filesystem::path graphFile_;
  UniformizedChain chain_;
  std::vector<std::vector<double>> vectors_;
  std::string iterationsStatus_;
  std::vector<double> timeValues_, values2_;
  bool truncationShown_ = false;
  std::vector<std::string> listing_;
};

}  // namespace tessaly::performance
