#pragma once

#include <string>
#include <vector>

namespace tessaly::graphics {

// What a surface view shows: a z value over every point of an x-y grid, with
// the axes' labels and tick counts and the window's caption.
struct SurfaceData {
  std::string caption;
  std::vector<double> x;               // n_x values
  std::vector<double> y;               // n_y values
  std::vector<std::vector<double>> z;  // n_x rows of n_y values
  std::string xLabel, yLabel, zLabel;
  int xTicks = 3;
  int yTicks = 3;
};

}  // namespace tessaly::graphics
