/*
 * Holds a net's Markov model and the list of measures asked of it. The constructor collects the
 * document's transitions once; LoadGraph fills the graph, and BuildGenerator turns its arcs into Q
 * by applying each marking to the net and reading the transitions' rate formulas there. ApplyToNet
 * writes a marking's tokens into the document's places, so any formula read afterwards sees
 * whichever marking was applied last. Items and their results share one flat array indexed by two
 * argument positions and the item, sized by the item count at AllocateResults, so items added or
 * deleted afterwards shift that layout.
 */
#include "analysis/performance/CalcEngine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/performance/MacroStateFormula.h"
#include "formula/ExtendedArithmetic.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::performance {

CalcEngine::CalcEngine(model::TKelDesigner& document) : document_(document) {
  for (model::TclsTrans& t : model::ObjectsOf<model::TclsTrans>(document_)) {
    transitions_.push_back(&t);
    // The timed transitions keep the same relative order as in the full list.
    if (t.Kind() == model::TransitionKind::Timed) timed_.push_back(&t);
  }
}

bool CalcEngine::LoadGraph(const std::filesystem::path& path, bool acceptAbsorbing) {
  // Cleared first, so a load that throws leaves Loaded() false.
  loaded_ = false;
  const bool complete = performance::LoadGraph(path, document_, acceptAbsorbing, graph_, memory_);
  loaded_ = complete;
  return complete;
}

void CalcEngine::ApplyToNet(int m) {
  for (int p = 0; p < graph_.Places(); ++p) {
    // A graph place without a document object is skipped.
    if (model::TclsNodeDiscrete* place = graph_.placeObjects[static_cast<std::size_t>(p)]) {
      place->SetTokens(graph_.Tokens(m, p));
    }
  }
}

// Several arcs of one marking to the same target add their rates into one
// entry, so that every row of Q without a self-loop sums to zero.
void CalcEngine::BuildGenerator() {
  const int n = graph_.Markings();
  // Reset before the memory check, so a refused build leaves an empty Q rather than the previous
  // one.
  generator_ = Generator{};
  memory_.Require(GeneratorBytes(static_cast<std::size_t>(n), graph_.arcs.size()), static_cast<std::size_t>(n));
  generator_.size = n;
  generator_.offDiagonal.columns = n;
  generator_.diagonal.assign(static_cast<std::size_t>(n), 0.0);
  std::map<std::int32_t, double> row;
  for (int m = 0; m < n; ++m) {
    // Rate formulas may depend on the tokens, so each marking is applied before its arcs' rates
    // are read.
    ApplyToNet(m);
    row.clear();
    double sum = 0;
    // Marking m's arcs are those from arcStart[m] up to but not including arcStart[m + 1].
    for (std::int64_t a = graph_.arcStart[static_cast<std::size_t>(m)]; a < graph_.arcStart[static_cast<std::size_t>(m) + 1];
         ++a) {
      const MarkovArc& arc = graph_.arcs[static_cast<std::size_t>(a)];
      model::TclsTrans& rated = *graph_.labels[static_cast<std::size_t>(arc.label)].rated;
      // For example, a rate formula worth 2.0 on an arc of weight 3 gives 6.
      const double rate = rated.RateFormula().Value_Actual() * arc.weight;
      sum -= rate;
      // A self-loop still lowers the diagonal but gets no off-diagonal entry.
      if (arc.target != m) row[arc.target] += rate;
    }
    // The map yields targets in ascending order, so each row is written in column order.
    for (const auto& [target, rate] : row) generator_.offDiagonal.Add(target, rate);
    generator_.offDiagonal.EndRow();
    generator_.diagonal[static_cast<std::size_t>(m)] = sum;
  }
  if (n > 0) ApplyToNet(0);
}

// --- items

void CalcEngine::Add(MeasureKind kind, const std::string& objectText) {
  if (IsMacroStateKind(kind)) {
    // Checked before any expansion, so a refused text adds nothing.
    if (auto error = MacroStateFormulaError(document_, objectText)) throw InvalidMacroState(*error);
  }
  std::vector<std::string> objects;
  if (objectText == "T*") {
    for (const model::TclsTrans* t : transitions_) objects.push_back(t->Name());
  } else if (objectText == "P*") {
    // The places come from the graph, so before a load this adds nothing.
    objects = graph_.places;
  } else {
    objects.push_back(objectText);
  }
  for (const std::string& object : objects) {
    // A duplicate is skipped also within one call; added items are visible.
    if (FindItem(kind, object) < 0) items_.push_back(AnalyzeItem{kind, object, true});
  }
}

void CalcEngine::DeleteItem(std::size_t index) {
  // An index past the end is ignored.
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

int CalcEngine::FindItem(const std::string& fullName) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].FullName() == fullName) return static_cast<int>(i);
  }
  return -1;
}

int CalcEngine::FindItem(MeasureKind kind, const std::string& object) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind == kind && items_[i].object == object) return static_cast<int>(i);
  }
  return -1;
}

void CalcEngine::AddHidden(MeasureKind kind, const std::string& object) {
  // No item is added twice, whether the existing one is visible or hidden.
  if (FindItem(kind, object) < 0) items_.push_back(AnalyzeItem{kind, object, false});
}

void CalcEngine::AddOperationRatesInto(const std::string& place) {
  for (const model::TclsTrans* t : transitions_) {
    // Only transitions with a positive-weight arc into the place count.
    if (ArcWeight(*t, place) > 0) AddHidden(MeasureKind::OperationRate, t->Name());
  }
}

void CalcEngine::ResolveDependencies() {
  // Hidden items from an earlier resolution are dropped first, so repeated calls do not pile them
  // up.
  std::erase_if(items_, [](const AnalyzeItem& item) { return !item.visible; });
  // The loop walks a copy because AddHidden appends to items_, which could invalidate references
  // into it.
  const std::vector<AnalyzeItem> present = items_;
  for (const AnalyzeItem& item : present) {
    if (item.kind == MeasureKind::InflowRate) {
      AddOperationRatesInto(item.object);
    } else if (item.kind == MeasureKind::StayTime || item.kind == MeasureKind::StayingCost) {
      AddHidden(MeasureKind::TokensCount, item.object);
      // When an InflowRate item for the place is already present, its own pass adds the operation
      // rates, so only a missing one is added hidden here.
      if (FindItem(MeasureKind::InflowRate, item.object) < 0) {
        AddHidden(MeasureKind::InflowRate, item.object);
        AddOperationRatesInto(item.object);
      }
    }
  }
}

// --- results

void CalcEngine::AllocateResults(int n1, int n2) {
  n1_ = n1;
  n2_ = n2;
  // Every result starts at 0, one per item for each of the n1 by n2 points.
  results_.assign(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) * items_.size(), 0.0);
}

std::size_t CalcEngine::ResultIndex(int j, int i, std::size_t item) const {
  // For example, with n2 = 3 and 4 items, point (j = 1, i = 2) and item 0 sit at (1 * 3 + 2) * 4 +
  // 0 = 20.
  return (static_cast<std::size_t>(j) * static_cast<std::size_t>(n2_) + static_cast<std::size_t>(i)) * items_.size() +
         item;
}

double CalcEngine::Result(int j, int i, std::size_t item) const {
  const std::size_t at = ResultIndex(j, i, item);
  // Outside the array the result reads as 0, and StoreResult ignores it.
  return at < results_.size() ? results_[at] : 0.0;
}

void CalcEngine::StoreResult(std::size_t item, int j, int i, double value) {
  const std::size_t at = ResultIndex(j, i, item);
  if (at < results_.size()) results_[at] = value;
}

void CalcEngine::StoreResult(const std::string& fullName, int j, int i, double value) {
  const int item = FindItem(fullName);
  if (item >= 0) StoreResult(static_cast<std::size_t>(item), j, i, value);
}

double CalcEngine::ResultOf(const std::string& fullName, int j, int i) const {
  const int item = FindItem(fullName);
  // An unknown full name reads as 0.
  return item < 0 ? 0.0 : Result(j, i, static_cast<std::size_t>(item));
}

// --- the net

int CalcEngine::PlaceIndex(const std::string& name) const {
  for (int p = 0; p < graph_.Places(); ++p) {
    if (graph_.places[static_cast<std::size_t>(p)] == name) return p;
  }
  return -1;
}

model::TclsTrans* CalcEngine::TransitionNamed(const std::string& name) const {
  for (model::TclsTrans* t : transitions_) {
    if (t->Name() == name) return t;
  }
  return nullptr;
}

// The arcs hanging on t are the only candidates, so the document is not
// walked for every transition and place. They hang in the order they were
// attached, which need not be the document's: only when several lead to the
// place does the document decide which comes first.
double CalcEngine::ArcWeight(const model::TclsTrans& t, const std::string& place) const {
  std::vector<const model::TclsLink*> candidates;
  for (const model::TKelObject* dependant : t.Dependants()) {
    const auto* arc = dynamic_cast<const model::TclsLink*>(dependant);
    // Only links that start at t and end at some object are candidates.
    if (arc == nullptr || arc->Source() != &t || arc->Destination() == nullptr) continue;
    if (arc->Destination()->Name() == place) candidates.push_back(arc);
  }
  if (candidates.empty()) return 0;
  const model::TclsLink* first = candidates.front();
  // With a single candidate the attach order is enough; the document walk is needed only to break
  // ties.
  if (candidates.size() > 1) {
    for (int i = 0; i < document_.ObjectCount(); ++i) {
      const model::TKelObject* object = &document_.Objects(i);
      // The first document object that is a candidate wins.
      if (std::find(candidates.begin(), candidates.end(), object) != candidates.end()) {
        first = static_cast<const model::TclsLink*>(object);
        break;
      }
    }
  }
  // Rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4.
  return formula::RoundHalfEven(first->Weight().Value_Actual());
}

}  // namespace tessaly::performance
