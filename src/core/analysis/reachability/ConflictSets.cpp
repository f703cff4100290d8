/*
 * Groups the document's transitions into conflict sets by merging over shared input places. Each
 * transition, taken in document order, joins a set that holds one of its normal-arc input place
 * names, and any other set it also shares a place with is merged into that one, so transitions
 * linked through a chain of places end up in one set. Transition and place lists stay sorted by
 * name without regard to case, which lets the shared-place test use binary search. Sets left with
 * fewer than two transitions are dropped.
 */
#include "analysis/reachability/ConflictSets.h"

#include <algorithm>
#include <memory>

#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "text/CaseFolding.h"

namespace tessaly::reachability {
namespace {

// Sorted lists compare names as the file and the name index do: without
// regard to case.
bool NameLess(const std::string& a, const std::string& b) { return text::LessIgnoringCase(a, b); }

void AddName(std::vector<std::string>& names, const std::string& name) {
  const auto at = std::lower_bound(names.begin(), names.end(), name, NameLess);
  // Duplicates are judged without regard to case: "p1" is not added when "P1" is there, since
  // neither name is less than the other.
  if (at == names.end() || NameLess(name, *at)) names.insert(at, name);
}

void AddTransition(ConflictSet& set, model::TclsTrans* t, const std::vector<std::string>& places) {
  const auto at = std::lower_bound(set.transitions.begin(), set.transitions.end(), t,
                                   [](const model::TclsTrans* a, const model::TclsTrans* b) {
                                     return NameLess(a->Name(), b->Name());
                                   });
  // Only the same object is skipped; two different transitions whose names differ only in case are
  // both kept.
  if (at == set.transitions.end() || *at != t) set.transitions.insert(at, t);
  for (const std::string& place : places) AddName(set.places, place);
}

bool SharesInputPlace(const ConflictSet& set, const std::vector<std::string>& places) {
  return std::any_of(places.begin(), places.end(), [&](const std::string& place) {
    return std::binary_search(set.places.begin(), set.places.end(), place, NameLess);
  });
}

std::vector<std::string> NormalInputPlaces(const model::TclsTrans& t) {
  std::vector<std::string> names;
  for (const model::TclsLink* arc : t.InputArcs()) {
    if (arc->Kind() == model::ArcKind::Normal && arc->Source() != nullptr) {
      names.push_back(arc->Source()->Name());
    }
  }
  return names;
}

}  // namespace

std::vector<ConflictSet> BuildConflictSets(const model::TKelDesigner& document) {
  std::vector<std::unique_ptr<ConflictSet>> sets;
  sets.push_back(std::make_unique<ConflictSet>());
  for (model::TclsTrans& transition : model::ObjectsOf<model::TclsTrans>(document)) {
    model::TclsTrans* t = &transition;
    const std::vector<std::string> places = NormalInputPlaces(*t);
    ConflictSet* placed = nullptr;
    // Walks the sets from last to first, so erasing index s leaves the indexes still to visit
    // unchanged; placed points at a heap object that the erase does not move.
    for (std::size_t s = sets.size(); s-- > 0;) {
      ConflictSet& set = *sets[s];
      if (SharesInputPlace(set, places)) {
        if (placed == nullptr) {
          AddTransition(set, t, places);
          placed = &set;
        } else {
          for (model::TclsTrans* other : set.transitions) AddTransition(*placed, other, {});
          for (const std::string& place : set.places) AddName(placed->places, place);
          sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(s));
        }
      } else if (placed == nullptr) {
        sets.push_back(std::make_unique<ConflictSet>());
        placed = sets.back().get();
        AddTransition(*placed, t, places);
      }
    }
  }
  std::vector<ConflictSet> result;
  for (auto& set : sets) {
    // Drops singletons, among them every transition with no normal input place (it shares with no
    // set and no set shares with it), and the empty starting set.
    if (set->transitions.size() >= 2) result.push_back(std::move(*set));
  }
  return result;
}

}  // namespace tessaly::reachability
