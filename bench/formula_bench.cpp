// Evaluations per second of typical parameter texts: the reference evaluator
// (parses at every read), the compiled form, and muparser on the equivalent
// expressions, in one run so the ratios are comparable. Each evaluation is a
// parameter read: the value as a double, as a net object uses it.
//
//   build/default/bin/formula_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <muParser.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "formula/ActualValue.h"
#include "formula/CompiledFormula.h"
#include "formula/RxMathParser.h"

namespace {

using namespace tessaly::formula;

struct Case {
  const char* text;      // as a modeller writes it
  const char* muparser;  // the same expression in muparser's syntax
};

constexpr std::array<Case, 5> kCases = {{
    {"RefV", "RefV"},
    {"P1_TOKENS*2+1", "P1_TOKENS*2+1"},
    {"MIN(P1_TOKENS,3)*RefV", "min(P1_TOKENS,3)*RefV"},
    {"(P1_TOKENS>0)&(P2_TOKENS<(3))", "(P1_TOKENS>0)&&(P2_TOKENS<3)"},
    {"T1_DELAY+SQRT(P2_TOKENS)", "T1_DELAY+sqrt(P2_TOKENS)"},
}};

// The stored quantities of a small net.
struct Store {
  double refV = 1.5, p1 = 4, p2 = 2, t1Delay = 0.25;
  const double* Find(std::string_view name) const {
    if (name == "REFV") return &refV;
    if (name == "P1_TOKENS") return &p1;
    if (name == "P2_TOKENS") return &p2;
    if (name == "T1_DELAY") return &t1Delay;
    return nullptr;
  }
};

// Looks every name up by comparison, as the reference evaluator must.
class LookupResolver : public VariableResolver {
 public:
  explicit LookupResolver(const Store& store) : store_(store) {}
  bool Resolve(std::string_view name, int, double& value) const override {
    const double* found = store_.Find(name);
    if (found == nullptr) return false;
    value = *found;
    return true;
  }

 private:
  const Store& store_;
};

// Remembers per slot what it found, as a formula's owner may for its
// compiled form.
class SlotResolver : public VariableResolver {
 public:
  explicit SlotResolver(const Store& store) : store_(store) {}
  bool Resolve(std::string_view name, int slot, double& value) const override {
    if (slot >= 0 && static_cast<std::size_t>(slot) < slots_.size() && slots_[slot] != nullptr) {
      value = *slots_[slot];
      return true;
    }
    const double* found = store_.Find(name);
    if (found == nullptr) return false;
    if (slot >= 0) {
      if (slots_.size() <= static_cast<std::size_t>(slot)) slots_.resize(slot + 1, nullptr);
      slots_[slot] = found;
    }
    value = *found;
    return true;
  }

 private:
  const Store& store_;
  mutable std::vector<const double*> slots_;  // a cache: filled by reading
};

void Direct(benchmark::State& state) {
  Store store;
  LookupResolver resolver(store);
  TRxMathParser parser(&resolver);
  const char* text = kCases[state.range(0)].text;
  for (auto _ : state) benchmark::DoNotOptimize(ActualValue(parser.Evaluate(text), fkReal));
  state.SetLabel(text);
  state.SetItemsProcessed(state.iterations());
}

void Compiled(benchmark::State& state) {
  Store store;
  SlotResolver resolver(store);
  const char* text = kCases[state.range(0)].text;
  const CompiledFormula program = CompiledFormula::Compile(text);
  // As a formula's owner does: RefV is the formula's own reference value.
  const CompiledFormula::Inputs inputs{&resolver, store.refV};
  for (auto _ : state) benchmark::DoNotOptimize(program.EvaluateActual(inputs, fkReal));
  state.SetLabel(text);
  state.SetItemsProcessed(state.iterations());
}

void MuParser(benchmark::State& state) {
  Store store;
  mu::Parser parser;
  parser.DefineVar("RefV", &store.refV);
  parser.DefineVar("P1_TOKENS", &store.p1);
  parser.DefineVar("P2_TOKENS", &store.p2);
  parser.DefineVar("T1_DELAY", &store.t1Delay);
  const char* text = kCases[state.range(0)].muparser;
  parser.SetExpr(text);
  for (auto _ : state) benchmark::DoNotOptimize(parser.Eval());
  state.SetLabel(text);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(Direct)->DenseRange(0, kCases.size() - 1);
BENCHMARK(Compiled)->DenseRange(0, kCases.size() - 1);
BENCHMARK(MuParser)->DenseRange(0, kCases.size() - 1);

}  // namespace

BENCHMARK_MAIN();
