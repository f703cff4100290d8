/*
 * Checks the sampling of recorded simulation curves: which times lie on a grid of step delta,
 * which values a caption or the time choice yields, and how a 3D surface is built from three
 * choices and thinned on long runs. Tab wraps a point list under a caption. RecordedRun adds up
 * its times step by step as a run does, so the grid test has to absorb rounding drift while still
 * refusing times that lie between steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "simulation/CurveSampling.h"

namespace tessaly::simulation {
namespace {

GraphTab Tab(const std::string& caption, std::vector<std::pair<double, double>> points) {
  GraphTab tab;
  tab.caption = caption;
  tab.points = std::move(points);
  return tab;
}

// Times as a run adds them up: 0.1-steps never land exactly on multiples.
std::vector<std::pair<double, double>> RecordedRun(double step, int steps, double (*value)(double)) {
  std::vector<std::pair<double, double>> points;
  double t = 0;
  // t grows by repeated addition, so three 0.1 steps give 0.30000000000000004, not 0.3.
  for (int i = 0; i < steps; ++i, t += step) points.emplace_back(t, value(t));
  return points;
}

// Drifted sums count as on the grid, as does an offset of 1e-4 at a million with delta 1. 2.25 on
// a 0.5 grid and 0.7 on a 0.2 grid (3.5 steps) do not count, and a zero or negative delta never
// does.
TEST(CurveSamplingTest, GridToleratesRoundingButNotOffGridTimes) {
  struct Case {
    double time, delta;
    bool onGrid;
  } cases[] = {
      {0.0, 0.1, true},          {0.30000000000000004, 0.1, true}, {2.0, 0.5, true},
      {2.25, 0.5, false},        {0.7, 0.2, false},                {1e6 + 1e-4, 1.0, true},
      {5.0, 0.0, false},         {5.0, -1.0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOnSamplingGrid(c.time, c.delta), c.onGrid) << c.time << " / " << c.delta;
  }
}

TEST(CurveSamplingTest, SamplesValuesOfTheChosenTabAndTimesOfTheLastTab) {
  std::vector<GraphTab> tabs;
  tabs.push_back(Tab("p1_TOKENS", RecordedRun(0.1, 31, [](double t) { return 2 * t; })));
  tabs.push_back(Tab("p2_TOKENS", RecordedRun(0.1, 31, [](double t) { return t * t; })));

  // Every recorded point when delta is the time step, also after rounding.
  EXPECT_EQ(SampleChoice(tabs, "p1_TOKENS", 0.1).size(), 31u);

  // 31 points run from 0 to 3.0; at delta 0.5 that is 0, 0.5, …, 3.0, seven samples, and the
  // fourth value is 1.5² = 2.25.
  const std::vector<double> times = SampleChoice(tabs, kTimeChoice, 0.5);
  ASSERT_EQ(times.size(), 7u);
  EXPECT_NEAR(times[6], 3.0, 1e-12);
  const std::vector<double> squares = SampleChoice(tabs, "p2_TOKENS", 0.5);
  ASSERT_EQ(squares.size(), 7u);
  EXPECT_NEAR(squares[3], 2.25, 1e-12);

  // An unknown caption and an empty tab list both yield no samples.
  EXPECT_TRUE(SampleChoice(tabs, "nosuch", 0.5).empty());
  EXPECT_TRUE(SampleChoice({}, kTimeChoice, 0.5).empty());
}

TEST(CurveSamplingTest, LongRunsAreNotCutOff) {
  std::vector<GraphTab> tabs;
  tabs.push_back(Tab("1", RecordedRun(1, 5000, [](double) { return 1.0; })));
  // All 5000 one-second samples are kept, with no upper cut.
  EXPECT_EQ(SampleChoice(tabs, kTimeChoice, 1).size(), 5000u);
}

TEST(CurveSamplingTest, SurfaceRepeatsTheZSampleAlongEachRow) {
  std::vector<GraphTab> tabs;
  tabs.push_back(Tab("a", {{0, 1}, {1, 2}, {2, 3}}));
  tabs.push_back(Tab("b", {{0, 10}, {1, 20}}));  // a shorter curve sets n
  // Tab b has only two points, so it sets n = 2. Times go to x, b's values go to y, and z row i
  // repeats a's value at i across the width of y, so row 1 is {2, 2}.
  const graphics::SurfaceData surface = SimulationSurface(tabs, kTimeChoice, "b", "a", 1);
  EXPECT_EQ(surface.caption, "3D Graph Simulation");
  ASSERT_EQ(surface.x.size(), 2u);
  EXPECT_EQ(surface.y, (std::vector<double>{10, 20}));
  ASSERT_EQ(surface.z.size(), 2u);
  EXPECT_EQ(surface.z[1], (std::vector<double>{2, 2}));
  EXPECT_EQ(surface.xLabel, "Time");
  EXPECT_EQ(surface.zLabel, "a");
  EXPECT_EQ(surface.xTicks, 3);
  EXPECT_EQ(surface.yTicks, 3);
}

TEST(CurveSamplingTest, ALongRunsSurfaceIsThinnedButKeepsItsEndsAndExtremes) {
  std::vector<GraphTab> tabs;
  tabs.push_back(Tab("z", RecordedRun(1, 20000, [](double t) { return t == 12345 ? 1e6 : std::sin(t); })));
  // 20000 points are thinned to at most 1010 columns; the first and last times and the spike at
  // 12345 must survive, in increasing order.
  const graphics::SurfaceData surface = SimulationSurface(tabs, kTimeChoice, kTimeChoice, "z", 1);
  ASSERT_LE(surface.x.size(), 1010u);
  ASSERT_EQ(surface.z.size(), surface.x.size());
  EXPECT_EQ(surface.z.front().size(), surface.y.size());
  EXPECT_EQ(surface.x.front(), 0);
  EXPECT_EQ(surface.x.back(), 19999);
  EXPECT_NE(std::find(surface.x.begin(), surface.x.end(), 12345.0), surface.x.end());
  EXPECT_TRUE(std::is_sorted(surface.x.begin(), surface.x.end()));
}

}  // namespace
}  // namespace tessaly::simulation
