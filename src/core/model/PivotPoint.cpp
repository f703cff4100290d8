#include "model/PivotPoint.h"

#include "model/KelDesigner.h"

namespace tessaly::model {

double TPivotPoint::RX() const { return link_.Document().ToPixelX(X); }
double TPivotPoint::RY() const { return link_.Document().ToPixelY(Y); }
void TPivotPoint::SetRX(double pixels) { X = link_.Document().ToModelX(pixels); }
void TPivotPoint::SetRY(double pixels) { Y = link_.Document().ToModelY(pixels); }

}  // namespace tessaly::model
