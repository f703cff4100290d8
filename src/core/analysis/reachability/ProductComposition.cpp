#include "analysis/reachability/ProductComposition.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "analysis/reachability/ClassicalBuilder.h"

namespace tessaly::reachability {
namespace {

// Where marking m of `graph` goes through its first arc labelled `name`, or -1.
int Successor(const ReachabilityGraph& graph, int m, const std::string& name) {
  for (const GraphArc& arc : graph.Arcs(m)) {
    if (graph.Label(arc.label) == name) return arc.target;
  }
  return -1;
}

// The markings of one side that can have d tokens of its interface place in
// transit, in graph order, and where each marking stands among them.
struct Eligible {
  std::vector<int> markings;
  std::vector<int> rank;  // per marking of the side; -1 when not eligible

  Eligible(const ReachabilityGraph& graph, int position, int d) : rank(static_cast<std::size_t>(graph.Count()), -1) {
    for (int m = 0; m < graph.Count(); ++m) {
      const double value = position >= 0 ? graph.Value(m, position) : 0;
      if (std::round(value) < d) continue;
      rank[static_cast<std::size_t>(m)] = static_cast<int>(markings.size());
      markings.push_back(m);
    }
  }
  bool Holds(int m) const { return m >= 0 && rank[static_cast<std::size_t>(m)] >= 0; }
};

// The in-transit markings made for one marking m of the interface graph:
// L's eligible markings (outer) by R's eligible markings (inner).
struct Block {
  int m = 0;
  int d = 0;  // how much is in transit
  const Eligible* left = nullptr;
  const Eligible* right = nullptr;
  int start = 0;

  // The block's marking for (b, a), or -1 when either is not eligible.
  int At(int b, int a) const {
    if (!left->Holds(b) || !right->Holds(a)) return -1;
    return start + left->rank[static_cast<std::size_t>(b)] * static_cast<int>(right->markings.size()) +
           right->rank[static_cast<std::size_t>(a)];
  }
};

class Composition {
 public:
  Composition(const ReachabilityGraph& left, const ReachabilityGraph& right, const SynchronisingLabels& labels,
              const InterfaceGraph* interfaceGraph)
      : left_(left), right_(right), labels_(labels), interface_(interfaceGraph) {}

  std::unique_ptr<ReachabilityGraph> Compose() {
    ChoosePositions();
    AppendProducts();
    if (interface_ != nullptr) AppendInTransit();
    arcs_.resize(static_cast<std::size_t>(graph_->Count()));
    AddLocalArcs();
    AddSynchronisedArcs();
    if (interface_ != nullptr) AddInTransitArcs();
    graph_->ReplaceArcs(arcs_);
    return std::move(graph_);
  }

 private:
  enum class Side { Right, Left, Interface };
  struct Source {
    Side side;
    int index;
  };

  // R's positions, then L's and the interface graph's not yet named, sorted
  // by name and put in position order.
  void ChoosePositions() {
    std::vector<Position> names = right_.Positions();
    auto add = [&](const ReachabilityGraph& graph, const std::string& skip) {
      for (const Position& position : graph.Positions()) {
        if (position.name == skip) continue;
        if (std::none_of(names.begin(), names.end(), [&](const Position& p) { return p.name == position.name; })) {
          names.push_back(position);
        }
      }
    };
    add(left_, {});
    if (interface_ != nullptr) add(*interface_->graph, interface_->temporaryPlace);
    std::sort(names.begin(), names.end(), [](const Position& a, const Position& b) { return a.name < b.name; });
    graph_ = std::make_unique<ReachabilityGraph>(OrderPositions(names));
    graph_->SetTransitions(right_.Transitions());
    for (const Position& position : graph_->Positions()) {
      if (const int r = right_.PositionIndex(position.name); r >= 0) {
        sources_.push_back({Side::Right, r});
      } else if (const int l = left_.PositionIndex(position.name); l >= 0) {
        sources_.push_back({Side::Left, l});
      } else {
        sources_.push_back({Side::Interface, interface_->graph->PositionIndex(position.name)});
      }
    }
  }

  // The values of (a, b), with I's values at m (or 0 when m is -1).
  std::vector<double> Values(int a, int b, int m) const {
    std::vector<double> values(sources_.size());
    for (std::size_t p = 0; p < sources_.size(); ++p) {
      const Source& source = sources_[p];
      switch (source.side) {
        case Side::Right: values[p] = right_.Value(a, source.index); break;
        case Side::Left: values[p] = left_.Value(b, source.index); break;
        case Side::Interface: values[p] = m >= 0 ? interface_->graph->Value(m, source.index) : 0; break;
      }
    }
    return values;
  }

  void AppendProducts() {
    for (int a = 0; a < right_.Count(); ++a) {
      for (int b = 0; b < left_.Count(); ++b) graph_->Append(Values(a, b, -1), {}, -1);
    }
  }

  std::size_t Product(int a, int b) const {
    return static_cast<std::size_t>(a) * static_cast<std::size_t>(left_.Count()) + static_cast<std::size_t>(b);
  }

  // For t = B-1 down to 0, a block per marking of I (its initial one aside)
  // whose temporary place holds t: d = B - t taken off group k's outgoing
  // place and group k+1's incoming place of each eligible pair.
  void AppendInTransit() {
    const ReachabilityGraph& in = *interface_->graph;
    const int temporary = in.PositionIndex(interface_->temporaryPlace);
    const int outgoingL = left_.PositionIndex(interface_->outgoingPlace);
    const int incomingR = right_.PositionIndex(interface_->incomingPlace);
    const int outgoing = graph_->PositionIndex(interface_->outgoingPlace);
    const int incoming = graph_->PositionIndex(interface_->incomingPlace);
    blockOf_.assign(static_cast<std::size_t>(in.Count()), -1);
    if (temporary < 0) return;
    for (int t = interface_->bound - 1; t >= 0; --t) {
      const int d = interface_->bound - t;
      const Eligible* leftEligible = nullptr;
      const Eligible* rightEligible = nullptr;
      for (int m = 1; m < in.Count(); ++m) {
        if (std::round(in.Value(m, temporary)) != t) continue;
        // Taken the first time the count is met.
        if (leftEligible == nullptr) {
          leftEligible = &eligible_.emplace_back(left_, outgoingL, d);
          rightEligible = &eligible_.emplace_back(right_, incomingR, d);
        }
        blockOf_[static_cast<std::size_t>(m)] = static_cast<int>(blocks_.size());
        blocks_.push_back({m, d, leftEligible, rightEligible, graph_->Count()});
        for (int b : leftEligible->markings) {
          for (int a : rightEligible->markings) {
            std::vector<double> values = Values(a, b, m);
            if (outgoing >= 0) values[static_cast<std::size_t>(outgoing)] -= d;
            if (incoming >= 0) values[static_cast<std::size_t>(incoming)] -= d;
            graph_->Append(values, {}, -1);
          }
        }
      }
    }
  }

  int Label(const ReachabilityGraph& from, int label) {
    return graph_->NamedLabel(from.Label(label), from.LabelTransition(label));
  }
  void AddArc(std::size_t from, int target, int label) {
    arcs_[from].push_back({static_cast<std::int32_t>(target), label, 1});
  }

  void AddLocalArcs() {
    const std::string& s = labels_.designated;
    for (int a = 0; a < right_.Count(); ++a) {
      for (int b = 0; b < left_.Count(); ++b) {
        for (const GraphArc& arc : left_.Arcs(b)) {
          if (left_.Label(arc.label) != s) AddArc(Product(a, b), static_cast<int>(Product(a, arc.target)), Label(left_, arc.label));
        }
      }
    }
    for (int a = 0; a < right_.Count(); ++a) {
      for (const GraphArc& arc : right_.Arcs(a)) {
        if (right_.Label(arc.label) == s) continue;
        for (int b = 0; b < left_.Count(); ++b) {
          AddArc(Product(a, b), static_cast<int>(Product(arc.target, b)), Label(right_, arc.label));
        }
      }
    }
  }

  // Each pair of synchronising arcs fires as one. With an interface graph
  // the firing takes one token of each group into transit: it leads to the
  // in-transit marking of the same pair in the block that I reaches from its
  // initial marking through `first`; a pair that cannot have a token in
  // transit keeps the plain product target.
  void AddSynchronisedArcs() {
    const std::string& s = labels_.designated;
    const int synchronised = graph_->NamedLabel(labels_.first, labels_.firstTransition);
    const Block* entry = nullptr;
    if (interface_ != nullptr) {
      const int m = Successor(*interface_->graph, 0, labels_.first);
      if (m >= 0 && blockOf_[static_cast<std::size_t>(m)] >= 0) entry = &blocks_[static_cast<std::size_t>(blockOf_[static_cast<std::size_t>(m)])];
    }
    for (int a = 0; a < right_.Count(); ++a) {
      for (const GraphArc& ra : right_.Arcs(a)) {
        if (right_.Label(ra.label) != s) continue;
        for (int b = 0; b < left_.Count(); ++b) {
          for (const GraphArc& la : left_.Arcs(b)) {
            if (left_.Label(la.label) != s) continue;
            const int inTransit = entry != nullptr ? entry->At(b, a) : -1;
            AddArc(Product(a, b), inTransit >= 0 ? inTransit : static_cast<int>(Product(ra.target, la.target)), synchronised);
          }
        }
      }
    }
  }

  // From every in-transit marking: I's arcs (but `first`'s), then L's and
  // R's local arcs whose target can have as much in transit.
  void AddInTransitArcs() {
    const ReachabilityGraph& in = *interface_->graph;
    const std::string& s = labels_.designated;
    for (const Block& block : blocks_) {
      for (int b : block.left->markings) {
        for (int a : block.right->markings) {
          const auto from = static_cast<std::size_t>(block.At(b, a));
          for (const GraphArc& arc : in.Arcs(block.m)) {
            if (in.Label(arc.label) == labels_.first) continue;
            const int target = InterfaceTarget(in.Label(arc.label) == s, arc.target, b, a);
            if (target >= 0) AddArc(from, target, Label(in, arc.label));
          }
          for (const GraphArc& arc : left_.Arcs(b)) {
            if (left_.Label(arc.label) != s && block.left->Holds(arc.target)) {
              AddArc(from, block.At(arc.target, a), Label(left_, arc.label));
            }
          }
          for (const GraphArc& arc : right_.Arcs(a)) {
            if (right_.Label(arc.label) != s && block.right->Holds(arc.target)) {
              AddArc(from, block.At(b, arc.target), Label(right_, arc.label));
            }
          }
        }
      }
    }
  }

  // Where an arc of I into marking `target` leads from the in-transit
  // marking (b, a). The delivering transition also fires its halves in both
  // groups, so it moves b and a on along their own arcs of it; any other
  // transition of I leaves them as they are. Back at I's initial marking
  // nothing is in transit any more: the target is a product marking.
  int InterfaceTarget(bool delivers, int target, int b, int a) const {
    if (delivers) {
      const int nextB = Successor(left_, b, labels_.designated);
      const int nextA = Successor(right_, a, labels_.designated);
      if (nextB >= 0 && nextA >= 0) {
        b = nextB;
        a = nextA;
      }
    }
    if (target == 0) return static_cast<int>(Product(a, b));
    const int block = blockOf_[static_cast<std::size_t>(target)];
    return block >= 0 ? blocks_[static_cast<std::size_t>(block)].At(b, a) : -1;
  }

  const ReachabilityGraph& left_;
  const ReachabilityGraph& right_;
  const SynchronisingLabels& labels_;
  const InterfaceGraph* interface_;
  std::unique_ptr<ReachabilityGraph> graph_;
  std::vector<Source> sources_;
  std::deque<Eligible> eligible_;  // blocks point into it
  std::vector<Block> blocks_;
  std::vector<int> blockOf_;  // per marking of I
  std::vector<std::vector<GraphArc>> arcs_;
};

}  // namespace

std::unique_ptr<ReachabilityGraph> ComposeGraphs(const ReachabilityGraph& left, const ReachabilityGraph& right,
                                                 const SynchronisingLabels& labels,
                                                 const InterfaceGraph* interfaceGraph) {
  return Composition(left, right, labels, interfaceGraph).Compose();
}

}  // namespace tessaly::reachability
