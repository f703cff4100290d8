#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/reachability/ClassicalBuilder.h"
#include "analysis/reachability/GroupTags.h"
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

// The tensorial construction: each group's graph is built on its own with
// the classical exploration under the group's filter, and the graphs are
// composed pairwise along the chain of groups (product markings, local arcs
// lifted, arcs of the synchronising transition paired). Whatever happens,
// the document is left as it was: redirected arcs point back and the
// transitions' arc lists are whole again.
class TensorialBuilder {
 public:
  TensorialBuilder(model::TKelDesigner& document, Progress& progress, BuildSettings settings);

  // The composed graph; nullptr (a message shown) when the tags are refused
  // or there are fewer than two groups.
  std::unique_ptr<ReachabilityGraph> Build();
  bool LimitReached() const { return limitReached_; }
  bool NoDeadMarking() const { return noDeadMarking_; }

 private:
  std::unique_ptr<ReachabilityGraph> BuildGroup(long long code);
  void Redirect(const GroupDescriptor& group, bool toDesignated);
  void RestoreDocument();
  std::unique_ptr<ReachabilityGraph> Compose(const ReachabilityGraph& left, const ReachabilityGraph& right,
                                             const GroupDescriptor& group);

  model::TKelDesigner& document_;
  Progress& progress_;
  BuildSettings settings_;
  std::vector<GroupDescriptor> groups_;
  // Arcs pointed at a designated transition, with the end they had.
  std::vector<std::pair<model::TclsLink*, model::TKelNode*>> redirected_;
  bool limitReached_ = false, noDeadMarking_ = true;
};

}  // namespace tessaly::reachability
