#pragma once

#include "graphics/Region.h"

namespace tessaly::model {

class TKelObject;

// A point of the route of an arc or a connector, in model units. Corners
// (Stationar) stay where they are put; handles sit at the midpoint of their
// neighbours.
class TPivotPoint {
 public:
  TPivotPoint(TKelObject& link, double x, double y, bool stationar) : X(x), Y(y), Stationar(stationar), link_(link) {}

  double X = 0, Y = 0;
  double SavedX = 0, SavedY = 0;
  bool Stationar = false;
  // The 10 × 10 pixel square around an inner point, empty on an end: a plain
  // box rather than a Region, since every routing of every arc places it.
  graphics::RectF handle;

  TKelObject& Link() const { return link_; }
  // The point in pixels: X × scale − scroll x; writing stores the model value.
  double RX() const;
  double RY() const;
  void SetRX(double pixels);
  void SetRY(double pixels);

 private:
  TKelObject& link_;
};

}  // namespace tessaly::model
