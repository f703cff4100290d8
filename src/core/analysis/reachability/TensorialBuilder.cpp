#include "analysis/reachability/TensorialBuilder.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "host/Progress.h"
#include "model/ArcCollection.h"
#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/Transitions.h"

namespace tessaly::reachability {
TensorialBuilder::TensorialBuilder(model::TKelDesigner& document, Progress& progress, BuildSettings settings)
    : document_(document), progress_(progress), settings_(settings) {
  // The tensorial build always runs without priorities and unsteady removal.
  settings_.priorityMode = false;
  settings_.removeUnsteady = false;
}

void TensorialBuilder::RestoreDocument() {
  for (auto it = redirected_.rbegin(); it != redirected_.rend(); ++it) it->first->SetDestination(it->second);
  redirected_.clear();
  model::CollectArcsOfAll(document_);
}

std::unique_ptr<ReachabilityGraph> TensorialBuilder::BuildGroup(long long code) {
  const auto groups = groups_;
  ClassicalBuilder builder(document_, progress_, settings_, [code, groups](const model::TKelObject& object) {
    return PassesGroupFilter(object, code, groups);
  });
  builder.Prepare();
  while (builder.ExplorePass()) {
    progress_.SetStatus(std::to_string(builder.Graph().Count()) + " markings found");
  }
  limitReached_ = limitReached_ || builder.LimitReached();
  noDeadMarking_ = noDeadMarking_ && builder.NoDeadMarking();
  return builder.TakeGraph();
}

void TensorialBuilder::Redirect(const GroupDescriptor& group, bool toDesignated) {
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
  if (!AllGroupTagsValid(document_)) {
    document_.GetHost().ShowInformation(kGroupIndexIncorrect);
    return nullptr;
  }
  groups_ = SetUpGroups(document_);
  if (groups_.size() < 2) {
    document_.GetHost().ShowInformation(kTooFewGroups);
    return nullptr;
  }
  // On every way out: redirected arcs point back, arc lists are whole again.
  struct Restore {
    TensorialBuilder& builder;
    ~Restore() { builder.RestoreDocument(); }
  } restore{*this};
  std::unique_ptr<ReachabilityGraph> accumulated;
  for (std::size_t k = 0; k + 1 < groups_.size(); ++k) {
    const GroupDescriptor& left = groups_[k];
    const GroupDescriptor& right = groups_[k + 1];
    if (left.outgoing.size() >= 2 && left.outgoing[1] != left.outgoing[0]) {
      throw std::runtime_error("Group " + std::to_string(left.number) +
                               " leaves through two synchronising transitions; the tensorial construction of such "
                               "a chain is not available yet.");
    }
    Redirect(left, true);
    Redirect(right, true);
    if (!accumulated) accumulated = BuildGroup(left.number);
    std::unique_ptr<ReachabilityGraph> next = BuildGroup(right.number);
    Redirect(left, false);
    Redirect(right, false);
    progress_.SetStatus(kKroneckerStatus);
    accumulated = Compose(*accumulated, *next, left);
  }
  return accumulated;
}

// The product of L (inner) and R (outer): marking |L| a + b holds R's values
// at a and L's at b. Local arcs are lifted; the arcs of group k's designated
// outgoing transition are paired and labelled with its first outgoing one.
std::unique_ptr<ReachabilityGraph> TensorialBuilder::Compose(const ReachabilityGraph& left,
                                                             const ReachabilityGraph& right,
                                                             const GroupDescriptor& group) {
  std::vector<Position> names = right.Positions();
  for (const Position& position : left.Positions()) {
    if (std::none_of(names.begin(), names.end(), [&](const Position& p) { return p.name == position.name; })) {
      names.push_back(position);
    }
  }
  std::sort(names.begin(), names.end(), [](const Position& a, const Position& b) { return a.name < b.name; });
  auto graph = std::make_unique<ReachabilityGraph>(OrderPositions(names));
  graph->SetTransitions(right.Transitions());

  // Where each composed position takes its value from.
  struct Source {
    bool fromRight;
    int index;
  };
  std::vector<Source> sources;
  for (const Position& position : graph->Positions()) {
    auto find = [&](const ReachabilityGraph& g) {
      for (int i = 0; i < g.PositionCount(); ++i) {
        if (g.Positions()[static_cast<std::size_t>(i)].name == position.name) return i;
      }
      return -1;
    };
    const int r = find(right);
    sources.push_back(r >= 0 ? Source{true, r} : Source{false, find(left)});
  }

  const int nl = left.Count(), nr = right.Count();
  std::vector<double> values(sources.size());
  for (int a = 0; a < nr; ++a) {
    for (int b = 0; b < nl; ++b) {
      for (std::size_t p = 0; p < sources.size(); ++p) {
        values[p] = sources[p].fromRight ? right.Value(a, sources[p].index) : left.Value(b, sources[p].index);
      }
      graph->Append(values, {}, -1);
    }
  }

  const std::string synchronising = group.DesignatedOutgoing();
  auto label = [&](const ReachabilityGraph& from, int l) {
    return graph->NamedLabel(from.Label(l), from.LabelTransition(l));
  };
  auto* first = dynamic_cast<model::TclsTrans*>(document_.FindObject(group.FirstOutgoing()));
  const int synchronised = graph->NamedLabel(group.FirstOutgoing(), first);
  std::vector<std::vector<GraphArc>> arcs(static_cast<std::size_t>(nl) * static_cast<std::size_t>(nr));
  auto at = [nl](int a, int b) { return static_cast<std::size_t>(a) * static_cast<std::size_t>(nl) + static_cast<std::size_t>(b); };
  for (int a = 0; a < nr; ++a) {
    for (int b = 0; b < nl; ++b) {
      for (const GraphArc& arc : left.Arcs(b)) {
        if (left.Label(arc.label) == synchronising) continue;
        arcs[at(a, b)].push_back({static_cast<std::int32_t>(at(a, arc.target)), label(left, arc.label), 1});
      }
    }
  }
  for (int a = 0; a < nr; ++a) {
    for (const GraphArc& arc : right.Arcs(a)) {
      if (right.Label(arc.label) == synchronising) continue;
      for (int b = 0; b < nl; ++b) {
        arcs[at(a, b)].push_back({static_cast<std::int32_t>(at(arc.target, b)), label(right, arc.label), 1});
      }
    }
  }
  for (int a = 0; a < nr; ++a) {
    for (const GraphArc& ra : right.Arcs(a)) {
      if (right.Label(ra.label) != synchronising) continue;
      for (int b = 0; b < nl; ++b) {
        for (const GraphArc& la : left.Arcs(b)) {
          if (left.Label(la.label) != synchronising) continue;
          arcs[at(a, b)].push_back({static_cast<std::int32_t>(at(ra.target, la.target)), synchronised, 1});
        }
      }
    }
  }
  graph->ReplaceArcs(arcs);
  return graph;
}

}  // namespace tessaly::reachability
