// Feeds arbitrary texts to both formula evaluators and insists that they
// agree: the same value (bit for bit) or the same fault.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "formula/ActualValue.h"
#include "formula/CompiledFormula.h"
#include "formula/RxMathParser.h"

namespace {

using namespace tessaly::formula;

// Names that start with "P" resolve to a value derived from their length,
// everything else is unknown.
class FuzzResolver : public VariableResolver {
 public:
  bool Resolve(std::string_view name, int, double& value) const override {
    if (name.empty() || name[0] != 'P') return false;
    value = static_cast<double>(name.size()) - 2.5;
    return true;
  }
};

struct Outcome {
  bool ok = false;
  long double value = 0;
  std::string fault;
};

template <class Evaluate>
Outcome Capture(Evaluate evaluate) {
  Outcome outcome;
  try {
    outcome.value = evaluate();
    outcome.ok = true;
  } catch (const std::exception& fault) {
    outcome.fault = fault.what();
  }
  return outcome;
}

bool SameBits(long double a, long double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, 10) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FuzzResolver resolver;
  TRxMathParser parser(&resolver);
  const Outcome direct = Capture([&] { return parser.Evaluate(text); });
  const CompiledFormula program = CompiledFormula::Compile(text);
  const Outcome compiled = Capture([&] { return program.Evaluate(&resolver); });
  if (direct.ok != compiled.ok || direct.fault != compiled.fault) std::abort();
  if (direct.ok && !SameBits(direct.value, compiled.value)) std::abort();
  if (direct.ok) {
    try {
      (void)ActualValue(direct.value, fkReal);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
