#include "simulation/CurveSampling.h"

#include <algorithm>
#include <cmath>

namespace tessaly::simulation {

namespace {

constexpr double kGridTolerance = 1e-9;
constexpr int kSurfaceTicks = 3;

const GraphTab* FindTab(const std::vector<GraphTab>& tabs, const std::string& caption) {
  const auto tab = std::find_if(tabs.begin(), tabs.end(), [&](const GraphTab& t) { return t.caption == caption; });
  return tab != tabs.end() ? &*tab : nullptr;
}

}  // namespace

bool IsOnSamplingGrid(double time, double delta) {
  if (!(delta > 0) || !std::isfinite(time)) return false;
  const double quotient = time / delta;
  return std::fabs(quotient - std::nearbyint(quotient)) <= kGridTolerance * std::max(1.0, std::fabs(quotient));
}

std::vector<double> SampleChoice(const std::vector<GraphTab>& tabs, const std::string& choice, double delta) {
  std::vector<double> samples;
  if (tabs.empty()) return samples;
  const bool time = choice == kTimeChoice;
  const GraphTab* tab = time ? &tabs.back() : FindTab(tabs, choice);
  if (tab == nullptr) return samples;
  for (const auto& [t, value] : tab->points) {
    if (IsOnSamplingGrid(t, delta)) samples.push_back(time ? t : value);
  }
  return samples;
}

SampledPair SamplePair(const std::vector<GraphTab>& tabs, const std::string& xChoice, const std::string& yChoice,
                       double delta) {
  SampledPair pair{SampleChoice(tabs, xChoice, delta), SampleChoice(tabs, yChoice, delta)};
  const std::size_t n = std::min(pair.x.size(), pair.y.size());
  pair.x.resize(n);
  pair.y.resize(n);
  return pair;
}

graphics::SurfaceData SimulationSurface(const std::vector<GraphTab>& tabs, const std::string& xChoice,
                                        const std::string& yChoice, const std::string& zChoice, double delta) {
  graphics::SurfaceData surface;
  surface.caption = "3D Graph Simulation";
  surface.x = SampleChoice(tabs, xChoice, delta);
  surface.y = SampleChoice(tabs, yChoice, delta);
  std::vector<double> z = SampleChoice(tabs, zChoice, delta);
  const std::size_t n = std::min({surface.x.size(), surface.y.size(), z.size()});
  surface.x.resize(n);
  surface.y.resize(n);
  surface.z.assign(n, std::vector<double>(n));
  for (std::size_t i = 0; i < n; ++i) std::fill(surface.z[i].begin(), surface.z[i].end(), z[i]);
  surface.xLabel = xChoice;
  surface.yLabel = yChoice;
  surface.zLabel = zChoice;
  surface.xTicks = surface.yTicks = kSurfaceTicks;
  return surface;
}

}  // namespace tessaly::simulation
