/*
 * Builds the reachability graph of a net split into tagged groups. Each group is explored on its
 * own with the classical builder under its group filter, and the graphs are composed pair by pair
 * along the group chain. For each adjacent pair, Build points the groups' boundary arcs at
 * designated transitions and builds the graphs. It may build an interface graph through a
 * temporary place, then folds everything into the accumulated graph with ComposeGraphs. The
 * document is changed along the way; a scope guard in Build calls RestoreDocument on every exit,
 * including exceptions. The limit and dead-marking flags are accumulated over every group build.
 */
#include "analysis/reachability/TensorialBuilder.h"

#include <cmath>

#include "host/Progress.h"
#include "model/ArcCollection.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::reachability {
// The settings are a copy, so these overrides do not reach the caller's settings.
TensorialBuilder::TensorialBuilder(model::TKelDesigner& document, Progress& progress, BuildSettings settings)
    : document_(document), progress_(progress), settings_(settings) {
  // The tensorial build always runs without priorities and unsteady removal.
  settings_.priorityMode = false;
  settings_.removeUnsteady = false;
}

void TensorialBuilder::RestoreDocument() {
  // The arcs are restored in reverse order. An arc recorded more than once therefore ends at the
  // destination recorded first, which is the one it had before any redirection.
  for (auto it = redirected_.rbegin(); it != redirected_.rend(); ++it) it->first->SetDestination(it->second);
  redirected_.clear();
  // Recollects the arc lists of the whole document so they match the restored arc ends.
  model::CollectArcsOfAll(document_);
}

std::unique_ptr<ReachabilityGraph> TensorialBuilder::BuildGroup(long long code) {
  // The filter gets its own copy of the groups, so it sees the group list as it is at this call.
  const auto groups = groups_;
  ClassicalBuilder builder(document_, progress_, settings_, [code, groups](const model::TKelObject& object) {
    return PassesGroupFilter(object, code, groups);
  });
  builder.Prepare();
  // Exploration runs pass by pass, reporting the number of markings found after each pass, until
  // ExplorePass returns false.
  while (builder.ExplorePass()) {
    progress_.SetStatus(std::to_string(builder.Graph().Count()) + " markings found");
  }
  // Both flags hold over all group builds: the limit counts as reached if any group met it, and no
  // dead marking holds only if no group had one.
  limitReached_ = limitReached_ || builder.LimitReached();
  noDeadMarking_ = noDeadMarking_ && builder.NoDeadMarking();
  return builder.TakeGraph();
}

void TensorialBuilder::Redirect(const GroupDescriptor& group, bool toDesignated) {
  // Does nothing when the arc or the target node is missing, when the list is empty, or when the
  // arc already points there. Only a move to the designated transition records the old end. The
  // move back to list.front() records nothing, because putting things right is RestoreDocument's
  // job.
  auto point = [&](const std::string& arcName, const std::vector<std::string>& list, const std::string& designated) {
    auto* arc = dynamic_cast<model::TclsLink*>(document_.FindObject(arcName));
    if (arc == nullptr || list.empty()) return;
    const std::string& target = toDesignated ? designated : list.front();
    auto* node = dynamic_cast<model::TKelNode*>(document_.FindObject(target));
    if (node == nullptr || node == arc->Destination()) return;
    if (toDesignated) redirected_.emplace_back(arc, arc->Destination());
    arc->SetDestination(node);
  };
  point(group.incomingArc, group.incoming, group.DesignatedIncoming());
  point(group.outgoingArc, group.outgoing, group.DesignatedOutgoing());
}

std::unique_ptr<ReachabilityGraph> TensorialBuilder::Build() {
  // Both refusals come before the guard below and before any change to the document, so there is
  // nothing to undo.
  if (!AllGroupTagsValid(document_)) throw BuildRefused(kGroupIndexIncorrect);
  groups_ = SetUpGroups(document_);
  if (groups_.size() < 2) throw BuildRefused(kTooFewGroups);
  // On every way out: redirected arcs point back, arc lists are whole again.
  struct Restore {
    TensorialBuilder& builder;
    ~Restore() { builder.RestoreDocument(); }
  } restore{*this};
  std::unique_ptr<ReachabilityGraph> accumulated;
  // With three groups this runs for the pairs (g0, g1) and (g1, g2). The left group is explored
  // only for the first pair; after that `accumulated` already holds every group to its left,
  // composed.
  for (std::size_t k = 0; k + 1 < groups_.size(); ++k) {
    GroupDescriptor& left = groups_[k];
    const GroupDescriptor& right = groups_[k + 1];
    // There are two ways out only when the left group lists at least two outgoing transitions and
    // the second differs from the first. Return places are recorded even when the two are equal.
    const bool twoWaysOut = left.outgoing.size() >= 2 && left.outgoing[1] != left.outgoing[0];
    if (left.outgoing.size() >= 2) RecordReturnPlaces(left, right.number);
    Redirect(left, true);
    Redirect(right, true);
    if (!accumulated) accumulated = BuildGroup(left.number);
    std::unique_ptr<ReachabilityGraph> next = BuildGroup(right.number);
    Redirect(left, false);
    Redirect(right, false);

    // The transition is looked up by the first outgoing name. It is null when no transition has
    // that name.
    SynchronisingLabels labels{left.DesignatedOutgoing(), left.FirstOutgoing(),
                               dynamic_cast<model::TclsTrans*>(document_.FindObject(left.FirstOutgoing()))};
    InterfaceGraph interfaceGraph;
    std::unique_ptr<ReachabilityGraph> interfaceBuild;
    if (twoWaysOut) {
      interfaceGraph.bound = InterfaceBound(*accumulated, *next, left.outgoingPlace, right.incomingPlace);
      interfaceGraph.outgoingPlace = left.outgoingPlace;
      interfaceGraph.incomingPlace = right.incomingPlace;
      // With nothing that can be in transit there is no interface to build.
      if (interfaceGraph.bound > 0) {
        interfaceBuild = BuildInterface(left, right.number, interfaceGraph.bound, interfaceGraph.temporaryPlace);
        interfaceGraph.graph = interfaceBuild.get();
      }
    }
    progress_.SetStatus(kKroneckerStatus);
    accumulated = ComposeGraphs(*accumulated, *next, labels, interfaceBuild ? &interfaceGraph : nullptr);
  }
  return accumulated;
}

void TensorialBuilder::RecordReturnPlaces(GroupDescriptor& group, int nextGroup) {
  // Precondition: `outgoing` has at least two entries (Build checks this before calling).
  const std::string& second = group.outgoing[1];
  for (const model::TclsLink& arc : model::ObjectsOf<model::TclsLink>(document_)) {
    if (arc.Source() == nullptr || arc.Destination() == nullptr) continue;
    if (arc.Source()->Name() != second) continue;
    const auto tag = ParseGroupTag(arc.Group());
    // Only arcs with a 'g' tag count. An arc tagged with the next group sets returnPlaceNext, and
    // one tagged with this group sets returnPlaceHere. A later match overwrites an earlier one.
    if (!tag || tag->kind != 'g') continue;
    if (tag->a == nextGroup) group.returnPlaceNext = arc.Destination()->Name();
    if (tag->a == group.number) group.returnPlaceHere = arc.Destination()->Name();
  }
}

int InterfaceBound(const ReachabilityGraph& left, const ReachabilityGraph& right, const std::string& outgoingPlace,
                   const std::string& incomingPlace) {
  const int outgoing = left.PositionIndex(outgoingPlace), incoming = right.PositionIndex(incomingPlace);
  // A place missing from either graph gives bound 0, meaning no interface.
  if (outgoing < 0 || incoming < 0) return 0;
  double bound = 0;
  // The result is the largest value both places take in some marking, compared with exact
  // equality. For right values 1, 3, 2, 4 and left values {0, 1, 3}: 1 is accepted, then 3, then 2
  // is skipped and 4 has no match, so the bound is 3.
  for (int a = 0; a < right.Count(); ++a) {
    const double value = right.Value(a, incoming);
    if (value <= bound) continue;
    for (int b = 0; b < left.Count(); ++b) {
      if (left.Value(b, outgoing) == value) {
        bound = value;
        break;
      }
    }
  }
  // Rounded to the nearest integer.
  return static_cast<int>(std::lround(bound));
}

// The temporary place holds the bound and is drained by the first outgoing
// transition and filled by the designated one; capped at the bound, since
// more than the bound back would mean more delivered than taken.
std::unique_ptr<ReachabilityGraph> TensorialBuilder::BuildInterface(const GroupDescriptor& left, int rightNumber,
                                                                    int bound, std::string& placeName) {
  // The temporary objects are tagged "i<left>-<right>", for example i2-3.
  const std::string tag = "i" + std::to_string(left.number) + "-" + std::to_string(rightNumber);
  auto* designated = dynamic_cast<model::TKelNode*>(document_.FindObject(left.DesignatedOutgoing()));
  auto* first = dynamic_cast<model::TKelNode*>(document_.FindObject(left.FirstOutgoing()));
  // Without both transitions no interface graph is built, and Build composes without one.
  if (designated == nullptr || first == nullptr) return nullptr;

  // Frees the inserted objects in reverse order (arcs before the place) and recollects arc lists,
  // on a normal return or on an exception.
  struct Temporaries {
    model::TKelDesigner& document;
    std::vector<model::TKelObject*> objects;  // the place first
    ~Temporaries() {
      for (auto it = objects.rbegin(); it != objects.rend(); ++it) document.FreeObject(**it);
      model::CollectArcsOfAll(document);
    }
  } temporaries{document_, {}};

  // The fixed name is used unless some object already has it; otherwise a unique name starting
  // with "p" is taken. The caller learns the name through placeName.
  placeName = document_.FindObject(kTemporaryPlace) == nullptr ? kTemporaryPlace : document_.UniqueName("p");
  // The place is created full: tokens equal its capacity, which is the bound.
  auto& place = static_cast<model::TclsNodeDiscrete&>(document_.Insert(std::make_unique<model::TclsNodeDiscrete>(document_)));
  temporaries.objects.push_back(&place);
  place.SetName(placeName);
  place.SetLeft(-100);
  place.SetTop(-100);
  place.SetGroup(tag);
  place.SetCapacity(bound);
  place.SetTokens(bound);
  // The view's captured object is saved here and set back after the inserts, so the view keeps the
  // capture it had before them.
  model::TKelObject* capture = document_.View().CaptureObject();
  auto join = [&](model::TKelNode& from, model::TKelNode& to) {
    auto& arc = static_cast<model::TclsLinkNormal&>(document_.Insert(std::make_unique<model::TclsLinkNormal>(document_)));
    temporaries.objects.push_back(&arc);
    arc.SetGroup(tag);
    arc.SetSource(&from);
    arc.SetDestination(&to);
  };
  join(*designated, place);
  join(place, *first);
  document_.View().SetCapture(capture);
  // The build runs while the temporaries are still in the document; the guard removes them only
  // after BuildGroup returns.
  return BuildGroup(InterfaceCode(left.number, rightNumber));
}

}  // namespace tessaly::reachability
