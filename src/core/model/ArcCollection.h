#pragma once

#include <functional>

namespace tessaly::model {

class TKelDesigner;
class TclsLink;

// What every place's and transition's CollectArcs does, in one walk over the
// document instead of one walk per object: each arc `passes` accepts (every
// arc when it is empty) joins the output list of its source and the input
// list of its destination, in document order; transitions' fire counts go
// back to 0.
void CollectArcsOfAll(TKelDesigner& document, const std::function<bool(const TclsLink&)>& passes = {});

}  // namespace tessaly::model
