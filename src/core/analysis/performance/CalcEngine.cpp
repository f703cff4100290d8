#include "analysis/performance/CalcEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "formula/ExtendedArithmetic.h"
#include "model/KelFormula.h"
#include "host/Progress.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::performance {

CalcEngine::CalcEngine(model::TKelDesigner& document) : document_(document) {
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    auto* t = dynamic_cast<model::TclsTrans*>(&document_.Objects(i));
    if (t == nullptr) continue;
    transitions_.push_back(t);
    if (t->Kind() == model::TransitionKind::Timed) timed_.push_back(t);
  }
}

bool CalcEngine::LoadGraph(const std::filesystem::path& path, bool acceptAbsorbing) {
  loaded_ = false;
  const bool complete = performance::LoadGraph(path, document_, acceptAbsorbing, graph_);
  loaded_ = complete;
  return complete;
}

void CalcEngine::ApplyToNet(int m) {
  for (int p = 0; p < graph_.Places(); ++p) {
    if (model::TclsNodeDiscrete* place = graph_.placeObjects[static_cast<std::size_t>(p)]) {
      place->SetTokens(graph_.Tokens(m, p));
    }
  }
}

// Several arcs of one marking to the same target add their rates into one
// entry, so that every row of Q without a self-loop sums to zero.
void CalcEngine::BuildGenerator() {
  const int n = graph_.Markings();
  generator_ = Generator{};
  generator_.size = n;
  generator_.offDiagonal.columns = n;
  generator_.diagonal.assign(static_cast<std::size_t>(n), 0.0);
  std::map<std::int32_t, double> row;
  for (int m = 0; m < n; ++m) {
    ApplyToNet(m);
    row.clear();
    double sum = 0;
    for (std::int64_t a = graph_.arcStart[static_cast<std::size_t>(m)]; a < graph_.arcStart[static_cast<std::size_t>(m) + 1];
         ++a) {
      const MarkovArc& arc = graph_.arcs[static_cast<std::size_t>(a)];
      model::TclsTrans& rated = *graph_.labels[static_cast<std::size_t>(arc.label)].rated;
      const double rate = rated.RateFormula().Value_Actual() * arc.weight;
      sum -= rate;
      if (arc.target != m) row[arc.target] += rate;
    }
    for (const auto& [target, rate] : row) generator_.offDiagonal.Add(target, rate);
    generator_.offDiagonal.EndRow();
    generator_.diagonal[static_cast<std::size_t>(m)] = sum;
  }
  if (n > 0) ApplyToNet(0);
}

// --- items

void CalcEngine::Add(int kind, const std::string& objectText) {
  std::vector<std::string> objects;
  if (objectText == "T*") {
    for (const model::TclsTrans* t : transitions_) objects.push_back(t->Name());
  } else if (objectText == "P*") {
    objects = graph_.places;
  } else {
    objects.push_back(objectText);
  }
  for (const std::string& object : objects) {
    AnalyzeItem item{kind, object, true};
    if (FindItem(item.FullName()) < 0) items_.push_back(std::move(item));
  }
}

void CalcEngine::DeleteItem(std::size_t index) {
  if (index < items_.size()) items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
}

int CalcEngine::FindItem(const std::string& fullName) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].FullName() == fullName) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> CalcEngine::ItemsOfKind(int kind) const {
  std::vector<std::string> objects;
  for (const AnalyzeItem& item : items_) {
    if (item.kind == kind) objects.push_back(item.object);
  }
  return objects;
}

void CalcEngine::AddHidden(int kind, const std::string& object) {
  AnalyzeItem item{kind, object, false};
  if (FindItem(item.FullName()) < 0) items_.push_back(std::move(item));
}

void CalcEngine::AddOperationRatesInto(const std::string& place) {
  for (const model::TclsTrans* t : transitions_) {
    if (ArcWeight(*t, place) > 0) AddHidden(kOperationRate, t->Name());
  }
}

void CalcEngine::ResolveDependencies() {
  std::erase_if(items_, [](const AnalyzeItem& item) { return !item.visible; });
  const std::vector<AnalyzeItem> present = items_;
  for (const AnalyzeItem& item : present) {
    if (item.kind == kInflowRate) {
      AddOperationRatesInto(item.object);
    } else if (item.kind == kStayTime || item.kind == kStayingCost) {
      AddHidden(kTokensCount, item.object);
      if (FindItem(kKindNames[kInflowRate] + item.object) < 0) {
        AddHidden(kInflowRate, item.object);
        AddOperationRatesInto(item.object);
      }
    }
  }
}

// --- results

void CalcEngine::AllocateResults(int n1, int n2) {
  n1_ = n1;
  n2_ = n2;
  results_.assign(static_cast<std::size_t>(n1) * static_cast<std::size_t>(n2) * items_.size(), 0.0);
}

double CalcEngine::Result(int j, int i, std::size_t item) const {
  const std::size_t at = (static_cast<std::size_t>(j) * static_cast<std::size_t>(n2_) + static_cast<std::size_t>(i)) *
                             items_.size() + item;
  return at < results_.size() ? results_[at] : 0.0;
}

void CalcEngine::StoreResult(const std::string& fullName, int j, int i, double value) {
  const int item = FindItem(fullName);
  if (item < 0) return;
  const std::size_t at = (static_cast<std::size_t>(j) * static_cast<std::size_t>(n2_) + static_cast<std::size_t>(i)) *
                             items_.size() + static_cast<std::size_t>(item);
  if (at < results_.size()) results_[at] = value;
}

double CalcEngine::ResultOf(const std::string& fullName, int j, int i) const {
  const int item = FindItem(fullName);
  return item < 0 ? 0.0 : Result(j, i, static_cast<std::size_t>(item));
}

// --- measures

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

double CalcEngine::ArcWeight(const model::TclsTrans& t, const std::string& place) const {
  for (int i = 0; i < document_.ObjectCount(); ++i) {
    const auto* arc = dynamic_cast<const model::TclsLink*>(&document_.Objects(i));
    if (arc == nullptr || arc->Source() != &t || arc->Destination() == nullptr) continue;
    if (arc->Destination()->Name() != place) continue;
    return formula::RoundHalfEven(arc->Weight().Value_Actual());
  }
  return 0;
}

double CalcEngine::TokensCount(int place) const {
  if (place < 0) return 0;
  double sum = 0;
  for (int m = 0; m < graph_.Markings(); ++m) {
    sum += probabilities_[static_cast<std::size_t>(m)] * graph_.Tokens(m, place);
  }
  return sum;
}

// A transition fires in a marking when one of its arcs' labels names it.
double CalcEngine::OperationRate(model::TclsTrans& t) {
  double sum = 0;
  for (int m = 0; m < graph_.Markings(); ++m) {
    if (!graph_.Fires(m, t.Name())) continue;
    ApplyToNet(m);
    sum += probabilities_[static_cast<std::size_t>(m)] * t.RateFormula().Value_Actual();
  }
  return sum;
}

// A marking that nothing leaves (E = 0) adds nothing: no transition can be
// taken there, whatever its enabling test says.
double CalcEngine::OperationFrequency(model::TclsTrans& t) {
  double sum = 0;
  for (int m = 0; m < graph_.Markings(); ++m) {
    const double exit = -generator_.diagonal[static_cast<std::size_t>(m)];
    if (exit == 0) continue;
    ApplyToNet(m);
    if (!t.Open()) continue;
    sum += probabilities_[static_cast<std::size_t>(m)] * t.RateFormula().Value_Actual() / exit;
  }
  return sum;
}

// The cost is read with each marking applied, so a cost that depends on the
// marking is weighed marking by marking; a constant one gives the same sum.
double CalcEngine::StayingCost(const std::string& name) {
  const int place = PlaceIndex(name);
  if (place < 0) return 0;
  model::TclsNodeDiscrete* object = graph_.placeObjects[static_cast<std::size_t>(place)];
  double sum = 0;
  for (int m = 0; m < graph_.Markings(); ++m) {
    const std::int32_t tokens = graph_.Tokens(m, place);
    if (tokens == 0 || object == nullptr) continue;
    ApplyToNet(m);
    sum += probabilities_[static_cast<std::size_t>(m)] * tokens * object->Cost().Value_Actual();
  }
  return sum;
}

double CalcEngine::MacroStateProbability(const std::string& text) {
  model::TKelFormula formula(&document_, nullptr, 1.0, model::fkBoolean);
  formula.SetFormulaUnchecked("True");
  formula.SetFormula(text);
  double sum = 0;
  for (int m = 0; m < graph_.Markings(); ++m) {
    ApplyToNet(m);
    if (formula.Value_Actual() != 0) sum += probabilities_[static_cast<std::size_t>(m)];
  }
  return sum;
}

void CalcEngine::EvaluateMeasures(int j, int i, Progress& progress) {
  progress.SetStatus(kCalculatingStatus);
  progress.SetGauge(0);
  auto name = [](int kind, const std::string& object) { return kKindNames[static_cast<std::size_t>(kind)] + object; };
  for (const std::string& p : ItemsOfKind(kTokensCount)) StoreResult(name(kTokensCount, p), j, i, TokensCount(PlaceIndex(p)));
  for (const std::string& t : ItemsOfKind(kOperationRate)) {
    model::TclsTrans* transition = TransitionNamed(t);
    StoreResult(name(kOperationRate, t), j, i, transition != nullptr ? OperationRate(*transition) : 0);
  }
  for (const std::string& t : ItemsOfKind(kOperationFreq)) {
    model::TclsTrans* transition = TransitionNamed(t);
    StoreResult(name(kOperationFreq, t), j, i, transition != nullptr ? OperationFrequency(*transition) : 0);
  }
  for (const std::string& p : ItemsOfKind(kInflowRate)) {
    double inflow = 0;
    for (const model::TclsTrans* t : transitions_) {
      inflow += ArcWeight(*t, p) * ResultOf(name(kOperationRate, t->Name()), j, i);
    }
    StoreResult(name(kInflowRate, p), j, i, inflow);
  }
  // A place that tokens never enter holds them for no time when it holds
  // none, and for ever when it does.
  for (const std::string& p : ItemsOfKind(kStayTime)) {
    const double tokens = ResultOf(name(kTokensCount, p), j, i);
    const double inflow = ResultOf(name(kInflowRate, p), j, i);
    double stay = 0;
    if (inflow != 0) {
      stay = tokens / inflow;
    } else if (tokens != 0) {
      stay = std::numeric_limits<double>::infinity();
    }
    StoreResult(name(kStayTime, p), j, i, stay);
  }
  for (const std::string& p : ItemsOfKind(kStayingCost)) StoreResult(name(kStayingCost, p), j, i, StayingCost(p));
  for (const std::string& f : ItemsOfKind(kMacroState)) {
    StoreResult(name(kMacroState, f), j, i, MacroStateProbability(f));
  }
  if (graph_.Markings() > 0) ApplyToNet(0);
}

}  // namespace tessaly::performance
