#include "model/ArcCollection.h"

#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::model {

void CollectArcsOfAll(TKelDesigner& document, const std::function<bool(const TclsLink&)>& passes) {
  const int count = document.ObjectCount();
  for (int i = 0; i < count; ++i) {
    TKelObject& object = document.Objects(i);
    if (auto* place = dynamic_cast<TclsNode*>(&object)) {
      place->inputArcs_.clear();
      place->outputArcs_.clear();
    } else if (auto* transition = dynamic_cast<TclsTrans*>(&object)) {
      transition->inputArcs_.clear();
      transition->outputArcs_.clear();
      transition->fireCount_ = 0;
    }
  }
  for (int i = 0; i < count; ++i) {
    auto* arc = dynamic_cast<TclsLink*>(&document.Objects(i));
    if (arc == nullptr || (passes && !passes(*arc))) continue;
    if (auto* place = dynamic_cast<TclsNode*>(arc->Source())) place->outputArcs_.push_back(arc);
    if (auto* transition = dynamic_cast<TclsTrans*>(arc->Source())) transition->outputArcs_.push_back(arc);
    if (auto* place = dynamic_cast<TclsNode*>(arc->Destination())) place->inputArcs_.push_back(arc);
    if (auto* transition = dynamic_cast<TclsTrans*>(arc->Destination())) transition->inputArcs_.push_back(arc);
  }
}

}  // namespace tessaly::model
