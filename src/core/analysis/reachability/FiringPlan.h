#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

namespace tessaly::model {
class TKelObject;
class TclsTrans;
}  // namespace tessaly::model

namespace tessaly::reachability {

// A transition that can be fired on a marking's values instead of on the
// net: its guard and its arcs' weights read nothing but their reference
// values, so they are worked out once, and every arc is a normal one to or
// from a discrete place of the build. Opening and firing it then follow the
// net's own rules on the values alone, and a build touches the net only for
// the transitions that have no plan.
class FiringPlan {
 public:
  // The plan of `t`, or none when its firing needs the net. `positionOf`
  // gives each discrete place of the build its position.
  static std::optional<FiringPlan> For(const model::TclsTrans& t,
                                       const std::unordered_map<const model::TKelObject*, int>& positionOf);

  // Whether the transition is open in the marking `values`.
  bool Open(const std::vector<double>& values) const;
  // Fires it on `values`, the marking it is open in.
  void Fire(std::vector<double>& values) const;

 private:
  struct Input {
    int position;
    double weight;
  };
  struct Output {
    int position;
    double weight;
    double capacity;  // only with a capacity limit
    bool limited;
  };
  bool guardOpen_ = true;
  std::vector<Input> inputs_;
  std::vector<Output> outputs_;
};

}  // namespace tessaly::reachability
