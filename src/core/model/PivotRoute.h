#pragma once

// The route shared by arcs and connectors: an ordered list of pivot points
// (end, handle, corner, handle, ..., end) and what the user does with it.

#include <memory>
#include <vector>

#include "graphics/Region.h"
#include "model/PivotPoint.h"

namespace tessaly::model {

class CanvasView;

using PivotPoints = std::vector<std::unique_ptr<TPivotPoint>>;

// The inner point whose handle square holds the pixel, the last one first;
// nullptr when none does.
TPivotPoint* InnerPointAtPixel(const PivotPoints& points, double x, double y);

// A handle released at `at` (model units) away from where it was picked up
// bends the route there: it becomes a corner with a new handle on each side.
void BendAtHandle(PivotPoints& points, TPivotPoint& handle, graphics::PointF at);

// A corner between two handles becomes the handle of the joined segment;
// false (nothing changed) for any other point.
bool StraightenAtCorner(PivotPoints& points, TPivotPoint& corner);

// Every handle but `held` goes to the midpoint of its neighbours.
void MoveHandlesToMidpoints(PivotPoints& points, const TPivotPoint* held);

// The first corner after the start (the end when there is none), and the
// last one before the end (the start when there is none).
const TPivotPoint& CornerAfterStart(const PivotPoints& points);
const TPivotPoint& CornerBeforeEnd(const PivotPoints& points);

// Moves `end` from the centre of the object whose hit region is `region` to
// where the segment towards `corner` leaves it. With the corner inside the
// region too there is no crossing to find: the end stays.
void ClipRouteEnd(const CanvasView& view, const graphics::Region* region, TPivotPoint& end,
                  const TPivotPoint& corner);

// ClipRouteEnd for the convex region of a place or transition, given the
// pixel where the end stood before (where the last routing left it). That
// pixel, and where the segment leaves the ellipse filling the region's box or
// the box itself, are tried in turn: when the border crosses the segment
// inside the pixel, far enough from its edges that the search could end in no
// other pixel, the end goes there without the search. When the border crosses
// near a pixel's edge, two region tests beside the guessed crossing prove it
// there, and the search asks the region only about the midpoints beside it.
// The end lands where the search would put it, found with a few region tests
// instead of a dozen or more.
void ClipRouteEndOnConvex(const CanvasView& view, const graphics::Region* region, TPivotPoint& end,
                          const TPivotPoint& corner, graphics::PointF before);

// Gives each inner point its handle square (route editing finds the point
// under the pointer by them) and puts every point's pixel position in
// `pixels`, whose room is kept from one routing to the next.
void PlaceHandles(const CanvasView& view, PivotPoints& points, std::vector<graphics::PointF>& pixels);

// The hit region of a route through these pixels: a square on every inner
// point and a band along every segment; `length` becomes 1 plus the length
// of the route in pixels.
graphics::Region RegionAlong(const std::vector<graphics::PointF>& pixels, double& length);

// Both at once, for a route whose region is wanted straight away.
graphics::Region BuildRouteRegion(const CanvasView& view, PivotPoints& points, double& length);

// The box of every point but the first, in model units: left, top, right,
// bottom.
graphics::RectF RouteBounds(const PivotPoints& points);

// Moving, saving and restoring every point with the object.
void MoveRoute(PivotPoints& points, double dx, double dy);
void SaveRoute(PivotPoints& points);
void RestoreRoute(PivotPoints& points);

}  // namespace tessaly::model
