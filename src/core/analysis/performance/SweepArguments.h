#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/reachability/ClassicalBuilder.h"

namespace tessaly {
class Progress;
}

namespace tessaly::performance {

class CalcEngine;

inline constexpr const char* kNoArgument = "None";
inline constexpr const char* kRebuildingStatus = "NOW - REBUILDING RA graph. WAIT!!";

// The "RG builder settings" with which a marking argument rebuilds the graph.
reachability::BuildSettings DefaultRebuildSettings();

// What a sweep can vary: a timed transition's rate ("Lm" + its name without
// the first letter) or a place's initial token count ("M(" + name + ")").
class SweepArguments {
 public:
  SweepArguments(CalcEngine& engine, Progress& progress, std::filesystem::path graphFile);

  // "None", the rate arguments, then the marking arguments.
  std::vector<std::string> Choices() const;
  static bool IsMarkingArgument(const std::string& text) { return text.find("M(") != std::string::npos; }

  double Get(const std::string& text) const;
  // A marking argument rebuilds the graph with `rebuild` and reads it again;
  // a graph that cannot be read again ends the run with GraphRefused and the
  // reason (dead markings, or the markings limit) as its message.
  void Set(const std::string& text, double value);

  reachability::BuildSettings rebuild = DefaultRebuildSettings();
  // The model of a transient window accepts markings without arcs.
  bool acceptAbsorbing = false;

 private:
  model::TclsTrans* RateTransition(const std::string& text) const;
  int MarkingPlace(const std::string& text) const;
  void RebuildGraph();

  CalcEngine& engine_;
  Progress& progress_;
  std::filesystem::path graphFile_;
};

}  // namespace tessaly::performance
