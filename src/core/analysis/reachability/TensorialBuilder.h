#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "analysis/reachability/ClassicalBuilder.h"
#include "analysis/reachability/GroupTags.h"
#include "analysis/reachability/ProductComposition.h"
#include "analysis/reachability/ReachabilityGraph.h"

namespace tessaly {
class Progress;
}
namespace tessaly::model {
class TKelDesigner;
class TKelNode;
class TclsLink;
}  // namespace tessaly::model

namespace tessaly::reachability {

inline constexpr const char* kKroneckerStatus = "Kronecker operations in process !";
inline constexpr const char* kRemoveUnsteadyStatus = "Remove unsteady markings !";
inline constexpr const char* kPrepareStatisticsStatus = "Prepare statistics !";
inline constexpr const char* kTooFewGroups =
    "The tensorial construction needs a net divided into at least two groups (tags g1, g2, ...). Nothing was built.";

inline constexpr const char* kTemporaryPlace = "p9999";

// A net the tensorial construction refuses before building anything (its
// group tags are wrong, or it has fewer than two groups); what() is the
// message for the user.
class BuildRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bound B of the interface between groups k and k+1: over R's markings
// in order, each value of group k+1's incoming place above the last one
// accepted is accepted when some marking of L gives group k's outgoing place
// exactly that value (0 when none is).
int InterfaceBound(const ReachabilityGraph& left, const ReachabilityGraph& right, const std::string& outgoingPlace,
                   const std::string& incomingPlace);

// The tensorial construction: each group's graph is built on its own with
// the classical exploration under the group's filter, and the graphs are
// composed pairwise along the chain of groups (product markings, local arcs
// lifted, arcs of the synchronising transition paired). Whatever happens,
// the document is left as it was: redirected arcs point back and the
// transitions' arc lists are whole again.
class TensorialBuilder {
 public:
  TensorialBuilder(model::TKelDesigner& document, Progress& progress, BuildSettings settings);

  // The composed graph. BuildRefused when the tags are refused or there are
  // fewer than two groups.
  std::unique_ptr<ReachabilityGraph> Build();
  // Whether the build of some group met the markings limit.
  bool LimitReached() const { return limitReached_; }
  bool NoDeadMarking() const { return noDeadMarking_; }

 private:
  std::unique_ptr<ReachabilityGraph> BuildGroup(long long code);
  void Redirect(const GroupDescriptor& group, bool toDesignated);
  void RestoreDocument();
  void RecordReturnPlaces(GroupDescriptor& group, int nextGroup);
  // The interface graph of the pair, built with the temporary place and its
  // two arcs in the document; they are gone again on return.
  std::unique_ptr<ReachabilityGraph> BuildInterface(const GroupDescriptor& left, int rightNumber, int bound,
                                                    std::string& placeName);

  model::TKelDesigner& document_;
  Progress& progress_;
  BuildSettings settings_;
  std::vector<GroupDescriptor> groups_;
  // Arcs pointed at a designated transition, with the end they had.
  std::vector<std::pair<model::TclsLink*, model::TKelNode*>> redirected_;
  bool limitReached_ = false, noDeadMarking_ = true;
};

}  // namespace tessaly::reachability
