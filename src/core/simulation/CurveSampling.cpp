#include "simulation/CurveSampling.h"

#include <algorithm>
#include <cmath>

namespace tessaly::simulation {

namespace {

constexpr double kGridTolerance = 1e-9;
constexpr int kSurfaceTicks = 3;
// The surface's grid is n x n: a long run sampled at every step would need
// gigabytes for a picture that shows at most a few hundred rows.
constexpr std::size_t kSurfaceSamples = 1000;

const GraphTab* FindTab(const std::vector<GraphTab>& tabs, const std::string& caption) {
  const auto tab = std::find_if(tabs.begin(), tabs.end(), [&](const GraphTab& t) { return t.caption == caption; });
  return tab != tabs.end() ? &*tab : nullptr;
}

// Which of n samples the surface keeps: all of them when they fit, else
// evenly spread ones together with the first, the last and those where x, y
// or z reach their extremes, so that the picture's ranges and colours stay
// those of the whole run.
std::vector<std::size_t> SurfaceRows(std::size_t n, const std::vector<const std::vector<double>*>& series) {
  std::vector<std::size_t> rows;
  if (n <= kSurfaceSamples) {
    for (std::size_t i = 0; i < n; ++i) rows.push_back(i);
    return rows;
  }
  for (std::size_t k = 0; k < kSurfaceSamples; ++k) rows.push_back(k * (n - 1) / (kSurfaceSamples - 1));
  for (const std::vector<double>* values : series) {
    const auto begin = values->begin(), end = begin + static_cast<std::ptrdiff_t>(n);
    const auto [low, high] = std::minmax_element(begin, end);
    rows.push_back(static_cast<std::size_t>(low - begin));
    rows.push_back(static_cast<std::size_t>(high - begin));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

std::vector<double> Pick(const std::vector<double>& values, const std::vector<std::size_t>& rows) {
  std::vector<double> picked;
  picked.reserve(rows.size());
  for (std::size_t row : rows) picked.push_back(values[row]);
  return picked;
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
  const std::vector<double> x = SampleChoice(tabs, xChoice, delta);
  const std::vector<double> y = SampleChoice(tabs, yChoice, delta);
  const std::vector<double> z = SampleChoice(tabs, zChoice, delta);
  const std::size_t n = std::min({x.size(), y.size(), z.size()});
  const std::vector<std::size_t> rows = SurfaceRows(n, {&x, &y, &z});
  surface.x = Pick(x, rows);
  surface.y = Pick(y, rows);
  surface.z.reserve(rows.size());
  for (std::size_t row : rows) surface.z.emplace_back(rows.size(), z[row]);
  surface.xLabel = xChoice;
  surface.yLabel = yChoice;
  surface.zLabel = zChoice;
  surface.xTicks = surface.yTicks = kSurfaceTicks;
  return surface;
}

}  // namespace tessaly::simulation
