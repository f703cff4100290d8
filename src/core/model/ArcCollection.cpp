/*
 * Resets every place's and transition's arc lists, and the transitions' fire counts, then fills
 * the lists from one walk over the document's arcs.
 */
#include "model/ArcCollection.h"

#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::model {

void CollectArcsOfAll(TKelDesigner& document, const std::function<bool(const TclsLink&)>& passes) {
  // Emptying all lists before the arc walk keeps a repeated call from appending each arc twice.
  for (TclsNode& place : ObjectsOf<TclsNode>(document)) {
    place.inputArcs_.clear();
    place.outputArcs_.clear();
  }
  for (TclsTrans& transition : ObjectsOf<TclsTrans>(document)) {
    transition.inputArcs_.clear();
    transition.outputArcs_.clear();
    transition.fireCount_ = 0;
  }
  for (TclsLink& arc : ObjectsOf<TclsLink>(document)) {
    if (passes && !passes(arc)) continue;
    // An end that is neither a place nor a transition fails both casts, so the arc joins no list
    // on that side.
    if (auto* place = dynamic_cast<TclsNode*>(arc.Source())) place->outputArcs_.push_back(&arc);
    if (auto* transition = dynamic_cast<TclsTrans*>(arc.Source())) transition->outputArcs_.push_back(&arc);
    if (auto* place = dynamic_cast<TclsNode*>(arc.Destination())) place->inputArcs_.push_back(&arc);
    if (auto* transition = dynamic_cast<TclsTrans*>(arc.Destination())) transition->inputArcs_.push_back(&arc);
  }
}

}  // namespace tessaly::model
