#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaly::performance {

// A numeric field of a sweep argument as the window holds it.
struct SweepField {
  std::string text;
  bool enabled = true;
  bool focused = false;  // the field took the focus after a refusal
};

// Reads a sweep field: a disabled field reads 1; an enabled one a decimal
// number with "." or "," as its separator. 0 is refused: " ??" is appended
// to the text (once) and the field takes the focus. A text that is not a
// number raises its conversion error.
std::optional<double> ReadSweepNumber(SweepField& field);

// Initial, final and step of one argument.
struct SweepRange {
  SweepField initial{"1"}, final{"10"}, step{"1"};
};

// The argument values of a steady-state sweep: round((final - initial) /
// step + 1) points, at least 2, from initial by step. Empty on a refusal.
std::optional<std::vector<double>> SteadySweepPoints(SweepRange& range);

// The points of a transient grid: round(steps) points, at least 2, from
// initial to final inclusive; a disabled steps field reads final - initial + 1.
std::vector<double> TransientPoints(const SweepRange& range);

// The listing's number format: four significant digits, four decimals,
// "," as the separator (only here: nothing else is written with it).
std::string FormatListingNumber(double value);

}  // namespace tessaly::performance
