#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/invariants/T2DMatrix.h"

namespace tessaly::model {
class TKelDesigner;
class TKelObject;
}  // namespace tessaly::model

namespace tessaly::invariants {

// An error that ends structural analysis; its text is for the user.
class InvariantsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The refusal of a net without places or without transitions.
inline constexpr const char* kNotStructure = "Not structure !";

// What the invariants start from: C(P) with places as rows and transitions
// as columns, both in name order, and the places' tokens in row order,
// rounded to whole numbers (kept as doubles: a token count may exceed int).
struct NetStructure {
  T2DMatrix incidence;
  std::vector<double> initialTokens;
};

// Sorts objects by name the way the matrices list them: each name
// right-aligned in a field of 25 characters, compared ignoring case, so that
// shorter names come first ("p2" before "p10").
void SortByName(std::vector<model::TKelObject*>& objects);

// The structure of the document's net, or nullopt when it has no place or no
// transition. Raises InvariantsError for a net with a continuous place: the
// invariants are of the discrete net only.
//
// An entry is what one firing of the transition changes in the place: the
// weights (reference values, rounded as a firing rounds them) of its normal
// output arcs into the place minus those of its normal input arcs from it,
// summed over every such arc. Test, inhibitor and counting inhibitor arcs
// move no tokens and add nothing; flow and continuous arcs only ever join
// continuous places, which a net here cannot have.
std::optional<NetStructure> BuildNetStructure(const model::TKelDesigner& document);

}  // namespace tessaly::invariants
