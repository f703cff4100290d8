/*
 * Builds the incidence matrix of a discrete net for structural analysis. Places become rows and
 * transitions become columns, both ordered by SortByName, and each normal arc adds or subtracts
 * its rounded weight at its place and transition. The size limits shared with Elimination are
 * checked before the matrix is sized. The places' rounded token counts are returned in row order
 * alongside the matrix.
 */
#include "analysis/invariants/IncidenceMatrix.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "analysis/invariants/Elimination.h"
#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "text/CaseFolding.h"

namespace tessaly::invariants {

namespace {

constexpr std::size_t kNameField = 25;

// The sort key: right-aligned in the field (longer names are not cut), upper
// case so that case does not count.
std::string NameKey(std::string_view name) {
  std::string key;
  // Padding makes shorter names sort first. "P2" gets one more leading space than "P10", and a
  // space sorts below letters and digits, so P2 comes before P10.
  if (name.size() < kNameField) key.assign(kNameField - name.size(), ' ');
  key += text::UpperCase(name);
  return key;
}

std::string Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // A name made only of spaces becomes empty; spaces inside a name are kept.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace

void SortByName(std::vector<model::TKelObject*>& objects) {
  std::vector<std::pair<std::string, model::TKelObject*>> keyed;
  keyed.reserve(objects.size());
  for (model::TKelObject* object : objects) keyed.emplace_back(NameKey(object->Name()), object);
  // Stable, so names that are equal apart from case keep the order the document gave them.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < objects.size(); ++i) objects[i] = keyed[i].second;
}

std::optional<NetStructure> BuildNetStructure(const model::TKelDesigner& document) {
  std::vector<model::TKelObject*> places, transitions;
  std::vector<const model::TclsLink*> arcs;
  const model::TKelObject* continuousPlace = nullptr;
  for (model::TclsNode& place : model::ObjectsOf<model::TclsNode>(document)) {
    places.push_back(&place);
    if (continuousPlace == nullptr && place.AsContinuousPlace() != nullptr) continuousPlace = &place;
  }
  for (model::TclsTrans& transition : model::ObjectsOf<model::TclsTrans>(document)) transitions.push_back(&transition);
  for (const model::TclsLink& arc : model::ObjectsOf<model::TclsLink>(document)) arcs.push_back(&arc);
  // An empty side gives no structure rather than an error. Because this is checked before the
  // continuous-place test, a net with no transitions returns nullopt even when it has a continuous
  // place.
  if (places.empty() || transitions.empty()) return std::nullopt;
  if (continuousPlace != nullptr) {
    throw InvariantsError("Structural analysis covers discrete nets only: \"" + continuousPlace->Name() +
                          "\" is a continuous place.");
  }
  // The identities alone would fill the memory of a net this large.
  const long long rows = static_cast<long long>(std::max(places.size(), transitions.size()));
  const long long width = static_cast<long long>(places.size() + transitions.size());
  if (rows > kRowLimit || rows * width > kEntryLimit) {
    throw InvariantsError("Structural analysis refused: with " + std::to_string(places.size()) + " places and " +
                          std::to_string(transitions.size()) + " transitions the matrices would pass the limit of " +
                          std::to_string(kRowLimit) + " rows or " + std::to_string(kEntryLimit) + " entries.");
  }
  SortByName(places);
  SortByName(transitions);

  NetStructure net;
  T2DMatrix& c = net.incidence;
  c.SetSize(static_cast<int>(places.size()), static_cast<int>(transitions.size()));
  std::unordered_map<const model::TKelObject*, int> row, column;
  for (std::size_t i = 0; i < places.size(); ++i) {
    row.emplace(places[i], static_cast<int>(i));
    c.RowLabels().push_back(Trimmed(places[i]->Name()));
  }
  for (std::size_t j = 0; j < transitions.size(); ++j) {
    column.emplace(transitions[j], static_cast<int>(j));
    c.ColLabels().push_back(Trimmed(transitions[j]->Name()));
  }

  for (const model::TclsLink* arc : arcs) {
    // Only a normal arc moves tokens of a discrete place when its transition
    // fires; every other kind tests, inhibits or serves continuous places.
    if (arc->Kind() != model::ArcKind::Normal) continue;
    const model::TKelObject* from = arc->Source();
    const model::TKelObject* to = arc->Destination();
    const double w = formula::RoundHalfEven(arc->Weight().Value_Reference());
    // An arc from a transition to a place adds its weight; an arc from a place to a transition
    // subtracts it. Several arcs between one pair add up, so T to P weighing 2 and P to T weighing
    // 1 leave +1. An arc that does not join one place and one transition matches neither branch.
    if (auto p = row.find(to), t = column.find(from); p != row.end() && t != column.end()) {
      c.Set(p->second, t->second, c.Get(p->second, t->second) + w);
    } else if (auto p = row.find(from), t = column.find(to); p != row.end() && t != column.end()) {
      c.Set(p->second, t->second, c.Get(p->second, t->second) - w);
    }
  }

  net.initialTokens.reserve(places.size());
  for (model::TKelObject* place : places) {
    // A continuous place threw above, so each place left is read as a discrete place, its tokens
    // rounded like the weights.
    net.initialTokens.push_back(formula::RoundHalfEven(static_cast<model::TclsNodeDiscrete*>(place)->Tokens()));
  }
  return net;
}

}  // namespace tessaly::invariants
