/*
 * Converts a route point between the model units it stores and pixels, through the view of the
 * link it belongs to.
 */
#include "model/PivotPoint.h"

#include "model/KelDesigner.h"

namespace tessaly::model {

double TPivotPoint::RX() const { return link_.View().ToPixelX(X); }
double TPivotPoint::RY() const { return link_.View().ToPixelY(Y); }
void TPivotPoint::SetRX(double pixels) { X = link_.View().ToModelX(pixels); }
void TPivotPoint::SetRY(double pixels) { Y = link_.View().ToModelY(pixels); }

}  // namespace tessaly::model
