#include "analysis/reachability/FiringPlan.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "formula/CompiledFormula.h"
#include "formula/ExtendedArithmetic.h"
#include "model/KelFormula.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "model/Unbounded.h"

namespace tessaly::reachability {

namespace {

// The value of a formula whose text names nothing but its reference value:
// it is the same in every marking. None for any other formula, and for one
// whose evaluation fails, so that the failure still comes where it came.
std::optional<double> ConstantValue(const model::TKelFormula& formula) {
  const formula::CompiledFormula program = formula::CompiledFormula::Compile(formula.Formula());
  if (program.HasSyntaxFault()) return std::nullopt;
  const auto& names = program.VariableNames();
  if (!std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == "REFV"; })) {
    return std::nullopt;
  }
  try {
    return formula.Value_Actual();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The position of a discrete place of the build joined by a normal arc.
std::optional<int> PlannedPosition(const model::TclsLink& arc, model::TKelNode* place,
                                   const std::unordered_map<const model::TKelObject*, int>& positionOf) {
  if (arc.Kind() != model::ArcKind::Normal || place == nullptr || place->AsDiscretePlace() == nullptr) {
    return std::nullopt;
  }
  const auto found = positionOf.find(place);
  if (found == positionOf.end()) return std::nullopt;
  return found->second;
}

// What writing tokens into a discrete place does: a count below 0 or not a
// number is refused, any other is rounded half to even.
void SetTokens(double& tokens, double value) {
  if (value == tokens || value < 0 || std::isnan(value)) return;
  tokens = formula::RoundHalfEven(value);
}

// Moving tokens along an arc leaves an unbounded count alone.
void MoveTokens(double& tokens, double change) {
  if (tokens >= model::kUnbounded) return;
  SetTokens(tokens, tokens + change);
}

}  // namespace

std::optional<FiringPlan> FiringPlan::For(const model::TclsTrans& t,
                                          const std::unordered_map<const model::TKelObject*, int>& positionOf) {
  if (t.Kind() == model::TransitionKind::Continuous) return std::nullopt;
  FiringPlan plan;
  const auto guard = ConstantValue(t.Guard());
  if (!guard) return std::nullopt;
  plan.guardOpen_ = *guard != 0;
  for (const model::TclsLink* arc : t.InputArcs()) {
    const auto position = PlannedPosition(*arc, arc->Source(), positionOf);
    const auto weight = ConstantValue(arc->Weight());
    if (!position || !weight) return std::nullopt;
    plan.inputs_.push_back({*position, *weight});
  }
  for (const model::TclsLink* arc : t.OutputArcs()) {
    const auto position = PlannedPosition(*arc, arc->Destination(), positionOf);
    const auto weight = ConstantValue(arc->Weight());
    if (!position || !weight) return std::nullopt;
    const model::TclsNodeDiscrete& place = *arc->Destination()->AsDiscretePlace();
    plan.outputs_.push_back(
        {*position, *weight, static_cast<double>(place.Capacity()), place.HasCapacityLimit()});
  }
  return plan;
}

// Each arc tests the marking as it is, as the net's own test does.
bool FiringPlan::Open(const std::vector<double>& values) const {
  if (!guardOpen_) return false;
  for (const Input& input : inputs_) {
    if (!(values[static_cast<std::size_t>(input.position)] >= input.weight && input.weight != 0)) return false;
  }
  for (const Output& output : outputs_) {
    if (output.limited && !(values[static_cast<std::size_t>(output.position)] + output.weight <= output.capacity)) {
      return false;
    }
  }
  return true;
}

// Inputs first, then outputs, each arc in turn on the count the arcs before
// it left: a place on both sides sees its tokens taken, then given.
void FiringPlan::Fire(std::vector<double>& values) const {
  for (const Input& input : inputs_) {
    MoveTokens(values[static_cast<std::size_t>(input.position)], -formula::RoundHalfEven(input.weight));
  }
  for (const Output& output : outputs_) {
    MoveTokens(values[static_cast<std::size_t>(output.position)], formula::RoundHalfEven(output.weight));
  }
}

}  // namespace tessaly::reachability
