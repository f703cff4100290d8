#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "graphics/Canvas.h"
#include "graphics/SurfaceData.h"
#include "graphics/SurfaceProjection.h"

namespace tessaly::graphics {

// The extremes of the finite x, y and z values of a grid; all 0 when it has
// none. They start from the values themselves, not from fixed bounds: a top
// that started at 0 would stay 0 for a grid of negative values, squeezing
// the surface against one side of its box and painting it in one colour.
struct SurfaceRanges {
  double xmin = 0, xmax = 0;
  double ymin = 0, ymax = 0;
  double zmin = 0, zmax = 0;
  bool operator==(const SurfaceRanges&) const = default;
};
SurfaceRanges RangesOf(const SurfaceData& data);

// The box the surface is drawn in: a tenth of a unit of room before the
// first x and y values, none on z.
WorldBox WorldBoxAround(const SurfaceRanges& ranges);

// Twelve colours from cool blue for the lowest values to pale yellow for the
// highest.
inline constexpr int kPaletteSize = 12;
const std::array<Colour, kPaletteSize>& SurfacePalette();

// The palette entry of height z: the twelfth of the z range it falls in,
// the top value counted in the last twelfth, and 0 for every z when the
// range is too small to divide.
int ColourIndex(double z, double zmin, double zmax);

// A finer grid is drawn through this many intervals a side, evenly chosen:
// enough for every quad to stay a few pixels wide in a large window.
inline constexpr std::size_t kMostDrawnIntervals = 120;

// A surface as its view shows it: the grid, its ranges and box worked out
// once, and what the viewer's controls change. Painting goes through a
// Canvas, so the screen, the clipboard's bitmap and the metafile all show
// the same picture.
class SurfacePlot {
 public:
  explicit SurfacePlot(SurfaceData data);

  const SurfaceData& Data() const { return data_; }
  const SurfaceRanges& Ranges() const { return ranges_; }
  const WorldBox& Box() const { return box_; }
  SurfaceViewpoint& Viewpoint() { return viewpoint_; }
  const SurfaceViewpoint& Viewpoint() const { return viewpoint_; }
  // Filled quads in the palette's colours, or the grid's outline alone.
  bool fill = true;

  // Clears the target, then draws the floor of the box, the vertical axis,
  // the surface back to front so that nearer parts cover farther ones, and
  // the axes' tick values and labels on top.
  void Paint(Canvas& canvas, const RectF& target) const;

  // The picture as an Enhanced Metafile of width x height pixels.
  std::string Metafile(int width, int height, const TextMeasurer& measurer) const;

 private:
  // The z value of grid point (i, j); NaN where a row is short.
  double Z(std::size_t i, std::size_t j) const;
  void PaintFloorAndVerticalAxis(Canvas& canvas, const SurfaceProjection& projection) const;
  void PaintSurface(Canvas& canvas, const SurfaceProjection& projection) const;
  void PaintLine(Canvas& canvas, const SurfaceProjection& projection) const;
  void PaintAxes(Canvas& canvas, const SurfaceProjection& projection) const;

  SurfaceData data_;
  SurfaceRanges ranges_;
  WorldBox box_;
  SurfaceViewpoint viewpoint_;
};

}  // namespace tessaly::graphics
