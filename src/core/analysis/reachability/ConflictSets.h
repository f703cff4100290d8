#pragma once

#include <string>
#include <vector>

namespace tessaly::model {
class TKelDesigner;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::reachability {

// Transitions that compete for input places, directly or through others:
// each set holds two or more transitions (sorted by name, without regard to
// case) and the names of the places they take tokens from by normal arcs.
struct ConflictSet {
  std::vector<model::TclsTrans*> transitions;
  std::vector<std::string> places;
};

// Built once per build from the document's transitions in document order,
// with their current input arc lists.
std::vector<ConflictSet> BuildConflictSets(const model::TKelDesigner& document);

}  // namespace tessaly::reachability
