/*
 * Reads the group tags of places, transitions and arcs, builds the chain of numbered groups with
 * their synchronising transitions, and decides which objects a build under a group code takes.
 * ParseGroupTag is the one reader of tag text. SetUpGroups lists each "s" transition as outgoing
 * of its first group and incoming of its second, then lets "g"-tagged arcs that end at one of
 * those transitions move it to the front of its list. PassesGroupFilter relies on the chain's
 * order, group n at index n-1, and on those lists to admit only a group's two designated
 * synchronising transitions.
 */
#include "analysis/reachability/GroupTags.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "model/KelDesigner.h"
#include "model/Links.h"
#include "model/ObjectsOf.h"
#include "model/Places.h"
#include "model/Transitions.h"

namespace tessaly::reachability {
namespace {

std::optional<int> Integer(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one integer: "12" and "-3" parse, while "", "+3", " 3" and "12x" give
  // none.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsNetObject(const model::TKelObject& object) {
  return dynamic_cast<const model::TclsNode*>(&object) != nullptr ||
         dynamic_cast<const model::TclsTrans*>(&object) != nullptr ||
         dynamic_cast<const model::TclsLink*>(&object) != nullptr;
}

// Moves `name` to the front and keeps at most it and the former first entry.
void Designate(std::vector<std::string>& list, const std::string& name) {
  // Copied before the list is overwritten. The caller has found name in the list, so it is not
  // empty. Example: {T1,T2,T3} with T3 becomes {T3,T1}; with T1 it becomes {T1}.
  const std::string formerFirst = list.front();
  list.assign(1, name);
  if (formerFirst != name) list.push_back(formerFirst);
}

}  // namespace

std::optional<GroupTag> ParseGroupTag(std::string_view tag) {
  if (tag.empty()) return std::nullopt;
  GroupTag parsed;
  parsed.kind = tag.front();
  const std::string_view rest = tag.substr(1);
  // "g" takes all the rest as N and leaves b at 0: "g7" gives a=7, while "g" and "g7-1" give none.
  if (parsed.kind == 'g') {
    const auto n = Integer(rest);
    if (!n) return std::nullopt;
    parsed.a = *n;
    return parsed;
  }
  if (parsed.kind != 's' && parsed.kind != 'i') return std::nullopt;
  const std::size_t dash = rest.find('-', 1);  // a leading "-" is the first number's sign
  if (dash == std::string_view::npos) return std::nullopt;
  // Example: "s3-4" gives a=3, b=4; "s-3-4" gives a=-3, b=4; "s3--4" gives b=-4; "s3" has no dash
  // and gives none.
  const auto a = Integer(rest.substr(0, dash)), b = Integer(rest.substr(dash + 1));
  if (!a || !b) return std::nullopt;
  parsed.a = *a;
  parsed.b = *b;
  return parsed;
}

bool AllGroupTagsValid(const model::TKelDesigner& document) {
  for (int i = 0; i < document.ObjectCount(); ++i) {
    const model::TKelObject& object = document.Objects(i);
    if (IsNetObject(object) && !ParseGroupTag(object.Group())) return false;
  }
  return true;
}

std::string GroupDescriptor::DesignatedIncoming() const {
  if (incoming.empty()) return {};
  return incoming.size() >= 2 ? incoming[1] : incoming[0];
}

std::string GroupDescriptor::DesignatedOutgoing() const {
  if (outgoing.empty()) return {};
  return outgoing.size() >= 2 ? outgoing[1] : outgoing[0];
}

std::vector<GroupDescriptor> SetUpGroups(const model::TKelDesigner& document) {
  std::map<int, GroupDescriptor> groups;
  // operator[] creates a group the first time its number is met; a group exists only through some
  // "s" transition.
  auto group = [&](int n) -> GroupDescriptor& {
    GroupDescriptor& g = groups[n];
    g.number = n;
    return g;
  };
  for (const model::TclsTrans& t : model::ObjectsOf<model::TclsTrans>(document)) {
    const auto tag = ParseGroupTag(t.Group());
    if (!tag || tag->kind != 's') continue;
    group(tag->a).outgoing.push_back(t.Name());
    group(tag->b).incoming.push_back(t.Name());
  }
  // Arcs without a destination are skipped, and a "g" arc counts only for a group already made by
  // an "s" transition. A later arc at the same transition overwrites the recorded arc and place; a
  // missing source leaves the place name empty.
  for (const model::TclsLink& arc : model::ObjectsOf<model::TclsLink>(document)) {
    if (arc.Destination() == nullptr) continue;
    const auto tag = ParseGroupTag(arc.Group());
    if (!tag || tag->kind != 'g') continue;
    const auto found = groups.find(tag->a);
    if (found == groups.end()) continue;
    GroupDescriptor& g = found->second;
    const std::string target = arc.Destination()->Name();
    const std::string source = arc.Source() != nullptr ? arc.Source()->Name() : std::string();
    if (std::find(g.incoming.begin(), g.incoming.end(), target) != g.incoming.end()) {
      Designate(g.incoming, target);
      g.incomingArc = arc.Name();
      g.incomingPlace = source;
    } else if (std::find(g.outgoing.begin(), g.outgoing.end(), target) != g.outgoing.end()) {
      Designate(g.outgoing, target);
      g.outgoingArc = arc.Name();
      g.outgoingPlace = source;
    }
  }
  std::vector<GroupDescriptor> chain;
  // The chain stops at the first gap: groups 1, 2 and 4 give 1 and 2 only, and 0 or negative
  // numbers never appear.
  for (int n = 1;; ++n) {
    const auto found = groups.find(n);
    if (found == groups.end()) break;
    chain.push_back(found->second);
  }
  return chain;
}

bool PassesGroupFilter(const model::TKelObject& object, long long code, const std::vector<GroupDescriptor>& groups) {
  // -1 admits every object, even one whose tag does not parse; any other code rejects such an
  // object.
  if (code == -1) return true;
  const auto tag = ParseGroupTag(object.Group());
  if (!tag) return false;
  if (code >= 1 && code <= 1000000) {
    if (tag->kind == 'g') return tag->a == code;
    // Under a group number, "i" objects and "s"-tagged objects that are not transitions are left
    // out.
    if (tag->kind != 's' || dynamic_cast<const model::TclsTrans*>(&object) == nullptr) return false;
    if (tag->a != code && tag->b != code) return false;
    const std::size_t index = static_cast<std::size_t>(code - 1);
    if (index >= groups.size()) return false;
    const GroupDescriptor& g = groups[index];
    return object.Name() == g.DesignatedIncoming() || object.Name() == g.DesignatedOutgoing();
  }
  // Example: code 2003000 admits "i2-3" objects and "s2-3" transitions, but not "i3-2" (code
  // 3002000); a "g2" object matches 2000000 here yet is rejected below by its kind.
  if (InterfaceCode(tag->a, tag->b) != code) return false;
  if (tag->kind == 'i') return true;
  return tag->kind == 's' && dynamic_cast<const model::TclsTrans*>(&object) != nullptr;
}

}  // namespace tessaly::reachability
