#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::model {
class TKelDesigner;
class TKelObject;
}  // namespace tessaly::model

namespace tessaly::reachability {

inline constexpr const char* kGroupIndexIncorrect = "Group Index is incorrect !";

// A net object's group tag for the tensorial construction: "g" N (member of
// group N), "s" A "-" B (synchronising transition between groups A and B),
// "i" A "-" B (interface object between them).
struct GroupTag {
  char kind = 'g';
  int a = 0, b = 0;  // N is a
};

// The tag's meaning, or nothing when it does not follow the forms above.
std::optional<GroupTag> ParseGroupTag(std::string_view tag);

// True when every place, transition and arc carries a well-formed tag;
// drawing objects are not checked.
bool AllGroupTagsValid(const model::TKelDesigner& document);

// The group code of the interface between groups a and b.
inline long long InterfaceCode(int a, int b) { return static_cast<long long>(a) * 1000000 + b * 1000LL; }

// One group of the chain, with its synchronising transitions and the arcs and
// places that lead into them.
struct GroupDescriptor {
  int number = 0;
  std::vector<std::string> incoming, outgoing;  // transition names
  std::string incomingArc, incomingPlace, outgoingArc, outgoingPlace;
  std::string returnPlaceNext, returnPlaceHere;  // reached from the second outgoing transition

  // The second entry when there are two, else the first (or "" when none).
  std::string DesignatedIncoming() const;
  std::string DesignatedOutgoing() const;
  std::string FirstOutgoing() const { return outgoing.empty() ? std::string() : outgoing.front(); }
};

// The descriptors of groups 1, 2, 3, ... up to the first missing number.
std::vector<GroupDescriptor> SetUpGroups(const model::TKelDesigner& document);

// Whether an object takes part in a build under `code`: -1 everything; a
// group number its members and its two designated synchronising
// transitions; an interface code the synchronising transitions and the
// interface objects between its two groups.
bool PassesGroupFilter(const model::TKelObject& object, long long code, const std::vector<GroupDescriptor>& groups);

}  // namespace tessaly::reachability
