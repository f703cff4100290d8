#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/performance/MarkovMemory.h"

namespace tessaly::model {
class TKelDesigner;
class TclsNodeDiscrete;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::performance {

inline constexpr const char* kDeadMarkingsMessage = "Petry Net contains dead markings. Calculation aborted!";
inline constexpr const char* kLimitExceededMessage = "Markings limit Exceeded. Calculation aborted!";

// A graph the Markov model cannot be made of. The message is the text the
// user is shown; the reader shows nothing itself, so that the window or the
// command line says it once.
class GraphRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An arc of the graph file as the Markov model reads it.
struct MarkovArc {
  std::int32_t target = 0;
  std::int32_t label = 0;  // into MarkovGraph::labels
  double weight = 1;       // 1 in a graph written without weights
};

// A label of the graph file: a transition name, or a chain of names joined by
// "," after unsteady markings were removed. The first name is the transition
// whose rate the arc carries.
struct MarkovLabel {
  std::string text;
  std::vector<std::string> names;
  model::TclsTrans* rated = nullptr;
};

// The reachability graph as the performance analysis reads it from the graph
// file: the places, each marking's token counts and its arcs.
struct MarkovGraph {
  std::vector<std::string> places;
  std::vector<model::TclsNodeDiscrete*> placeObjects;  // nullptr for a name the net does not hold
  int markingCount = 0;                                // as the count line says
  std::vector<std::int32_t> tokens;                    // markings x places
  std::vector<std::int64_t> arcStart{0};               // arcs of marking m: arcStart[m] .. arcStart[m+1]-1
  std::vector<MarkovArc> arcs;
  std::vector<MarkovLabel> labels;

  int Markings() const { return static_cast<int>(arcStart.size()) - 1; }
  int Places() const { return static_cast<int>(places.size()); }
  std::int32_t Tokens(int m, int place) const {
    return tokens[static_cast<std::size_t>(m) * places.size() + static_cast<std::size_t>(place)];
  }
  // True when one of the names of the labels of m's arcs is `name` (exactly).
  bool Fires(int m, const std::string& name) const;
};

// Reads a graph file, a line at a time: the text is never held whole. A
// marking without arcs is refused with GraphRefused unless
// `acceptAbsorbing`, with the dead-markings message, or with the limit's
// when the graph was cut there. Otherwise a graph cut by the
// markings limit is read to its end and makes the result false, for the
// caller to tell with kLimitExceededMessage. Labels are resolved to the
// document's transitions. The stream and text forms read the same lines.
// From the count line and what the markings read so far take, the read
// foresees what the rest would take and refuses (GraphRefused) a graph
// that would not fit in `memory`.
bool LoadGraph(const std::filesystem::path& path, model::TKelDesigner& document, bool acceptAbsorbing,
               MarkovGraph& graph, const MarkovMemory& memory = MarkovMemory{});
bool LoadGraphStream(std::istream& in, model::TKelDesigner& document, bool acceptAbsorbing, MarkovGraph& graph,
                     const MarkovMemory& memory = MarkovMemory{});
bool LoadGraphText(const std::string& text, model::TKelDesigner& document, bool acceptAbsorbing, MarkovGraph& graph,
                   const MarkovMemory& memory = MarkovMemory{});

}  // namespace tessaly::performance
