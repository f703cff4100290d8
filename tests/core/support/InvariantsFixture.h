#pragma once

// A net fixture for structural analysis: places and transitions by name, and
// the matrices of a session as plain rows.

#include <string>
#include <vector>

#include "analysis/invariants/InvariantsSession.h"
#include "analysis/invariants/T2DMatrix.h"
#include "model/Places.h"
#include "model/Transitions.h"
#include "support/NetFixture.h"

namespace tessaly::invariants::testing {

using Rows = std::vector<std::vector<double>>;

inline Rows Entries(const T2DMatrix& m) {
  Rows rows;
  for (int r = 0; r < m.Rows(); ++r) rows.emplace_back(m.Row(r).begin(), m.Row(r).end());
  return rows;
}

class InvariantsFixture : public model::testing::NetFixture {
 protected:
  model::TclsNodeDiscrete& Place(const std::string& name, double tokens = 0) {
    auto& p = Add<model::TclsNodeDiscrete>(name);
    p.SetTokens(tokens);
    return p;
  }
  model::TclsTransTimed& Transition(const std::string& name) { return Add<model::TclsTransTimed>(name); }
  // An arc of weight 1 (or w) with a normal arc's class unless told.
  template <class A = model::TclsLinkNormal>
  void Arc(model::TKelObject& from, model::TKelObject& to, double w = 1) {
    Join<A>(from, to, w);
  }
};

}  // namespace tessaly::invariants::testing
