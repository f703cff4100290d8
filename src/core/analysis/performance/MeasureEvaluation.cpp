// The measures over the markings' probabilities. Every kind that sums over
// the markings is summed in one pass: each marking is applied to the net
// once, and every item adds its share of it. Each item still adds its
// markings in index order, so its sum is the one a pass of its own gives.

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/performance/CalcEngine.h"
#include "host/Progress.h"
#include "model/KelFormula.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::performance {
namespace {

struct PlaceItem {
  std::size_t item;
  int place;  // in the graph's place list
  model::TclsNodeDiscrete* object;
};

struct TransitionItem {
  std::size_t item;
  model::TclsTrans* transition;
};

struct FormulaItem {
  std::size_t item;
  std::unique_ptr<model::TKelFormula> formula;
};

// What the items read in a marking, found once per evaluation. An item whose
// place or transition the model does not hold reads nothing and stays 0.
struct MarkingSums {
  std::vector<PlaceItem> tokens, costs;
  std::vector<TransitionItem> rates, frequencies;
  std::vector<FormulaItem> macroStates, macroStateCosts;
  // For every label of the graph, the rate items (into `rates`) it fires.
  std::vector<std::vector<std::size_t>> ratesFiredBy;
  std::vector<double> sums;  // by item index
};

MarkingSums PlanSums(CalcEngine& engine) {
  MarkingSums plan;
  const std::vector<AnalyzeItem>& items = engine.Items();
  plan.sums.assign(items.size(), 0.0);
  for (std::size_t k = 0; k < items.size(); ++k) {
    const AnalyzeItem& item = items[k];
    switch (item.kind) {
      case MeasureKind::TokensCount:
      case MeasureKind::StayingCost: {
        const int place = engine.PlaceIndex(item.object);
        if (place < 0) break;
        auto& list = item.kind == MeasureKind::TokensCount ? plan.tokens : plan.costs;
        list.push_back({k, place, engine.Graph().placeObjects[static_cast<std::size_t>(place)]});
        break;
      }
      case MeasureKind::OperationRate:
      case MeasureKind::OperationFreq: {
        model::TclsTrans* t = engine.TransitionNamed(item.object);
        if (t == nullptr) break;
        (item.kind == MeasureKind::OperationRate ? plan.rates : plan.frequencies).push_back({k, t});
        break;
      }
      case MeasureKind::MacroState:
      case MeasureKind::MacroStateCost: {
        auto formula =
            std::make_unique<model::TKelFormula>(&engine.Document(), nullptr, 1.0, model::fkBoolean);
        formula->SetFormulaUnchecked(item.object);  // a formula: the add operation refuses any other text
        (item.kind == MeasureKind::MacroState ? plan.macroStates : plan.macroStateCosts)
            .push_back({k, std::move(formula)});
        break;
      }
      case MeasureKind::InflowRate:
      case MeasureKind::StayTime: break;  // made of the other items' results
    }
  }
  // A transition fires in a marking when one of the names of one of its
  // arcs' labels is the transition's name.
  std::unordered_map<std::string, std::vector<std::size_t>> ratesNamed;
  for (std::size_t r = 0; r < plan.rates.size(); ++r)
    ratesNamed[plan.rates[r].transition->Name()].push_back(r);
  const MarkovGraph& graph = engine.Graph();
  plan.ratesFiredBy.resize(graph.labels.size());
  for (std::size_t l = 0; l < graph.labels.size(); ++l) {
    for (const std::string& name : graph.labels[l].names) {
      const auto found = ratesNamed.find(name);
      if (found == ratesNamed.end()) continue;
      for (std::size_t r : found->second) plan.ratesFiredBy[l].push_back(r);
    }
  }
  return plan;
}

// The cost rate of marking m (applied to the net): every token times the
// cost of its place.
double CostRate(const MarkovGraph& graph, int m) {
  double rate = 0;
  for (int p = 0; p < graph.Places(); ++p) {
    const std::int32_t tokens = graph.Tokens(m, p);
    const model::TclsNodeDiscrete* object = graph.placeObjects[static_cast<std::size_t>(p)];
    if (tokens == 0 || object == nullptr) continue;
    rate += tokens * object->Cost().Value_Actual();
  }
  return rate;
}

// Adds marking m's share to every item. The net gets the marking only when
// an item reads a formula in it, and then once.
void AddMarking(CalcEngine& engine, MarkingSums& plan, int m, std::vector<int>& rateFiredAt) {
  const MarkovGraph& graph = engine.Graph();
  const double pi = engine.Probabilities()[static_cast<std::size_t>(m)];
  std::vector<double>& sums = plan.sums;
  bool applied = false;
  auto apply = [&] {
    if (!applied) engine.ApplyToNet(m);
    applied = true;
  };

  // Tokens count: T(p) = sum of pi(m) M_m[p].
  for (const PlaceItem& t : plan.tokens) sums[t.item] += pi * graph.Tokens(m, t.place);

  // Operation rate: R(t) = sum over the markings where t fires of pi(m) RATE_t(m).
  for (std::int64_t a = graph.arcStart[static_cast<std::size_t>(m)];
       a < graph.arcStart[static_cast<std::size_t>(m) + 1]; ++a) {
    const auto label = static_cast<std::size_t>(graph.arcs[static_cast<std::size_t>(a)].label);
    for (std::size_t r : plan.ratesFiredBy[label]) {
      if (rateFiredAt[r] == m) continue;  // a second arc of t in m
      rateFiredAt[r] = m;
      apply();
      sums[plan.rates[r].item] += pi * plan.rates[r].transition->RateFormula().Value_Actual();
    }
  }

  // Operation frequency: F(t) = sum over the markings where t is enabled of
  // pi(m) RATE_t(m) / E(m). A marking that nothing leaves (E = 0) adds
  // nothing: no transition can be taken there, whatever its enabling test says.
  const double exit = -engine.Q().diagonal[static_cast<std::size_t>(m)];
  if (exit != 0) {
    for (const TransitionItem& f : plan.frequencies) {
      apply();
      if (f.transition->Open()) sums[f.item] += pi * f.transition->RateFormula().Value_Actual() / exit;
    }
  }

  // Staying cost: C(p) = sum of pi(m) M_m[p] c_p. The cost is read with m
  // applied, so a cost that depends on the marking is weighed marking by
  // marking; a constant one gives the same sum.
  for (const PlaceItem& c : plan.costs) {
    const std::int32_t tokens = graph.Tokens(m, c.place);
    if (tokens == 0 || c.object == nullptr) continue;
    apply();
    sums[c.item] += pi * tokens * c.object->Cost().Value_Actual();
  }

  // Macro-state probability: the sum of pi(m) over the markings where the
  // formula holds.
  for (const FormulaItem& f : plan.macroStates) {
    apply();
    if (f.formula->Value_Actual() != 0) sums[f.item] += pi;
  }

  // Macro-state staying cost: the cost rate accrued while the net is in the
  // macro-state, the sum over the markings where the formula holds of
  // pi(m) times the sum over the places of M_m[p] c_p, c_p read with m
  // applied as for the staying cost.
  for (const FormulaItem& f : plan.macroStateCosts) {
    apply();
    if (f.formula->Value_Actual() != 0) sums[f.item] += pi * CostRate(graph, m);
  }
}

}  // namespace

void CalcEngine::EvaluateMeasures(int j, int i, Progress& progress) {
  progress.SetStatus(kCalculatingStatus);
  progress.SetGauge(0);
  MarkingSums plan = PlanSums(*this);
  std::vector<int> rateFiredAt(plan.rates.size(), -1);
  for (int m = 0; m < graph_.Markings(); ++m) AddMarking(*this, plan, m, rateFiredAt);
  for (std::size_t k = 0; k < items_.size(); ++k) {
    const MeasureKind kind = items_[k].kind;
    if (kind != MeasureKind::InflowRate && kind != MeasureKind::StayTime) StoreResult(k, j, i, plan.sums[k]);
  }

  // Back to the initial marking, in which the arc weights below are read, as
  // they were when the dependencies were resolved; the marking the pass left
  // would make them depend on which other items happen to be listed.
  if (graph_.Markings() > 0) ApplyToNet(0);

  // The other items' results by kind and object; 0 for one not listed.
  std::map<std::pair<MeasureKind, std::string>, std::size_t> index;
  for (std::size_t k = 0; k < items_.size(); ++k) index.try_emplace({items_[k].kind, items_[k].object}, k);
  auto resultOf = [&](MeasureKind kind, const std::string& object) {
    const auto found = index.find({kind, object});
    return found == index.end() ? 0.0 : Result(j, i, found->second);
  };

  // Inflow rate: I(p) = sum over the transitions of w(t, p) R(t).
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].kind != MeasureKind::InflowRate) continue;
    double inflow = 0;
    for (const model::TclsTrans* t : transitions_) {
      inflow += ArcWeight(*t, items_[k].object) * resultOf(MeasureKind::OperationRate, t->Name());
    }
    StoreResult(k, j, i, inflow);
  }

  // Stay time: S(p) = T(p) / I(p). A place that tokens never enter holds
  // them for no time when it holds none, and for ever when it does.
  for (std::size_t k = 0; k < items_.size(); ++k) {
    if (items_[k].kind != MeasureKind::StayTime) continue;
    const double tokens = resultOf(MeasureKind::TokensCount, items_[k].object);
    const double inflow = resultOf(MeasureKind::InflowRate, items_[k].object);
    double stay = 0;
    if (inflow != 0) {
      stay = tokens / inflow;
    } else if (tokens != 0) {
      stay = std::numeric_limits<double>::infinity();
    }
    StoreResult(k, j, i, stay);
  }
}

}  // namespace tessaly::performance
