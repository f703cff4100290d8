#pragma once

#include <string>
#include <vector>

#include "graphics/SurfaceData.h"
#include "simulation/SimulationSession.h"

namespace tessaly::simulation {

// The choice that stands for the clock rather than a plotted quantity.
inline constexpr const char* kTimeChoice = "Time";

// Whether a recorded time lies on the sampling grid of step delta. Steps
// such as 0.1 never add up to exact multiples in binary, so a quotient
// within a relative 1e-9 of a whole number counts as on the grid.
bool IsOnSamplingGrid(double time, double delta);

// The samples of one choice at the multiples of delta: the values of the
// first graph tab with that caption, or for "Time" the sampled times of the
// last graph tab's curve. Empty when nothing matches or delta is not positive.
// The lists grow as needed: a long run is never cut off.
std::vector<double> SampleChoice(const std::vector<GraphTab>& tabs, const std::string& choice, double delta);

// Two or three sampled choices cut to the length of the shortest, so that
// sample i of each belongs to the same moment.
struct SampledPair {
  std::vector<double> x, y;
};
SampledPair SamplePair(const std::vector<GraphTab>& tabs, const std::string& xChoice, const std::string& yChoice,
                       double delta);

// The surface the 3D selection window shows: X and Y samples on the axes and
// z[i][j] = the i-th Z sample for every j. Beyond a thousand samples the
// grid is thinned to evenly spread ones that keep the first, the last and
// every series' extremes.
graphics::SurfaceData SimulationSurface(const std::vector<GraphTab>& tabs, const std::string& xChoice,
                                        const std::string& yChoice, const std::string& zChoice, double delta);

}  // namespace tessaly::simulation
