#include "xml/XmlTree.h"

#include <cstring>
#include <vector>

#include "xml/XmlTokenizer.h"

namespace tessaly::xml {

namespace {

// Visits the descendants of `start` in pre-order (an element before its own
// children, children in document order) until `visit` returns true; returns
// that element or null.
template <typename Node, typename Visit>
Node* WalkDescendants(Node& start, Visit visit) {
  for (const TvelXMLNode* node = start.NextInPreOrder(start); node != nullptr; node = node->NextInPreOrder(start)) {
    // Only the constness given by the caller's `start` applies.
    Node& visited = const_cast<Node&>(*node);
    if (visit(visited)) {
      return &visited;
    }
  }
  return nullptr;
}

template <typename Node>
Node* FindFirst(Node& start, std::string_view name) {
  return WalkDescendants(start, [name](Node& node) { return node.Name() == name; });
}

template <typename Node>
void FindAll(Node& start, std::string_view name, std::vector<Node*>& found) {
  WalkDescendants(start, [name, &found](Node& node) {
    if (node.Name() == name) {
      found.push_back(&node);
    }
    return false;
  });
}

// Whether an element's or attribute's name is the one asked for. Lookups
// run through lists of a dozen short names, many of the same length ("name",
// "left", "size"; "formula", "escaped"): a plain loop settles most of them at
// the first letter, where a call to memcmp would cost more than the names.
bool IsNamed(std::string_view candidate, std::string_view name) {
  if (candidate.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (candidate[i] != name[i]) return false;
  }
  return true;
}

template <typename Node>
Node* FirstChild(Node& parent, std::string_view name) {
  for (const auto& child : parent.GetChildren()) {
    if (IsNamed(child->Name(), name)) {
      return child;
    }
  }
  return nullptr;
}

// A plain loop: the spans searched inside a tag are a few characters long,
// too short for memchr's set-up to pay off.
std::size_t FindInTag(std::string_view tag, char c, std::size_t from) {
  for (std::size_t i = from; i < tag.size(); ++i) {
    if (tag[i] == c) return i;
  }
  return std::string_view::npos;
}

// The attributes of one tag, gathered before the element's list is made, so
// that the list is allocated once at its final size without a counting pass
// over the tag. Tags of net files have about a dozen; more spill over.
class TagAttributes {
 public:
  void Add(std::string_view name, std::string_view value) {
    if (count_ < kHeld) {
      held_[count_] = {name.data(), name.size(), value.data(), value.size()};
    } else {
      spilled_.emplace_back(name, value);
    }
    ++count_;
  }
  std::size_t Count() const { return count_; }
  std::string_view Name(std::size_t i) const {
    return i < kHeld ? std::string_view(held_[i].name, held_[i].nameSize) : spilled_[i - kHeld].first;
  }
  std::string_view Value(std::size_t i) const {
    return i < kHeld ? std::string_view(held_[i].value, held_[i].valueSize) : spilled_[i - kHeld].second;
  }

 private:
  // Plain pointers and sizes, which nothing initialises: a tag is read every
  // few dozen bytes of a file, and clearing a kilobyte of views for each
  // cost more than reading its attributes.
  struct Held {
    const char* name;
    std::size_t nameSize;
    const char* value;
    std::size_t valueSize;
  };
  static constexpr std::size_t kHeld = 32;
  Held held_[kHeld];
  std::vector<std::pair<std::string_view, std::string_view>> spilled_;
  std::size_t count_ = 0;
};

// Reads `name="value"` pairs from `pos` on. The list ends at the first pair
// without "=" or whose value does not open with a double quote right after the
// "=" (blanks aside): searching on for a later quote would hand the value of
// the next attribute to this one.
void ReadTagAttributes(std::string_view tag, std::size_t pos, TagAttributes& attributes) {
  while (pos < tag.size()) {
    const std::size_t equals = FindInTag(tag, '=', pos);
    if (equals == std::string_view::npos) {
      return;
    }
    std::size_t open = equals + 1;
    while (open < tag.size() && tag[open] == ' ') ++open;
    if (open == tag.size() || tag[open] != '"') {
      return;
    }
    const std::size_t close = FindInTag(tag, '"', open + 1);
    if (close == std::string_view::npos) {
      return;
    }
    attributes.Add(Trim(tag.substr(pos, equals - pos)), tag.substr(open + 1, close - open - 1));
    pos = close + 1;
  }
}

}  // namespace

TvelXMLNode::TvelXMLNode(std::string_view name, std::string_view value, TvelXMLNode* parent)
    : parent_(parent), ownArena_(std::make_unique<XmlArena>()) {
  arena_ = ownArena_.get();
  SetName(name);
  SetValue(value);
}

TvelXMLNode::TvelXMLNode(XmlArena& arena, std::string_view name, std::string_view value, TvelXMLNode* parent)
    : name_(arena.Keep(name)), value_(arena.Keep(value)), parent_(parent), arena_(&arena) {}

// The descendants and every text live in the arena, which goes with the
// element that owns it: nothing is destroyed element by element, so no depth
// of nesting can exhaust the call stack here.
TvelXMLNode::~TvelXMLNode() = default;

const TvelXMLAttribute& TvelXMLNode::AddAttribute(std::string_view name, std::string_view value) {
  return attributes_.Append(*arena_, TvelXMLAttribute(arena_->Keep(name), arena_->Keep(value)));
}

TvelXMLNode& TvelXMLNode::AddChild(std::string_view name, std::string_view value) {
  TvelXMLNode* child = arena_->Create<TvelXMLNode>(*arena_, name, value, this);
  child->indexInParent_ = static_cast<std::uint32_t>(children_.Size());
  return *children_.Append(*arena_, child);
}

const TvelXMLNode* TvelXMLNode::NextInPreOrder(const TvelXMLNode& top) const {
  if (children_.Size() > 0) return children_.View().front();
  // Up to the nearest ancestor with a later child; each element knows its
  // place among its siblings, so the walk needs no stack of its own and no
  // depth of nesting can exhaust one.
  for (const TvelXMLNode* node = this; node != &top; node = node->parent_) {
    const auto siblings = node->parent_->children_.View();
    if (node->indexInParent_ + 1 < siblings.size()) return siblings[node->indexInParent_ + 1];
  }
  return nullptr;
}

TvelXMLNode& TvelXMLNode::AddChildFromTag(std::string_view tag) {
  // Without a blank the whole text is the name (a final "/" included).
  const std::size_t blank = FindInTag(tag, ' ', 0);
  if (blank == std::string_view::npos) return AddChild(tag);
  TvelXMLNode& child = AddChild(tag.substr(0, blank));
  TagAttributes attributes;
  ReadTagAttributes(tag, blank, attributes);
  child.attributes_.Reserve(*arena_, attributes.Count());
  const bool inSource = arena_->InSource(tag);
  for (std::size_t i = 0; i < attributes.Count(); ++i) {
    child.attributes_.Append(*arena_, TvelXMLAttribute(arena_->Keep(attributes.Name(i), inSource),
                                                       arena_->Keep(attributes.Value(i), inSource)));
  }
  return child;
}

const TvelXMLAttribute* TvelXMLNode::GetAttribute(std::string_view name) const {
  for (const TvelXMLAttribute& attribute : attributes_.View()) {
    if (IsNamed(attribute.Name(), name)) return &attribute;
  }
  return nullptr;
}

TvelXMLNode* TvelXMLNode::GetChild(std::string_view name) { return FirstChild(*this, name); }

const TvelXMLNode* TvelXMLNode::GetChild(std::string_view name) const { return FirstChild(*this, name); }

TvelXMLNode* TvelXMLNode::FindElement(std::string_view name) { return FindFirst(*this, name); }

const TvelXMLNode* TvelXMLNode::FindElement(std::string_view name) const { return FindFirst(*this, name); }

void TvelXMLNode::FindElements(std::string_view name, std::vector<TvelXMLNode*>& found) {
  FindAll(*this, name, found);
}

void TvelXMLNode::FindElements(std::string_view name, std::vector<const TvelXMLNode*>& found) const {
  FindAll(*this, name, found);
}

void TvelXMLNode::ClearAttributes() { attributes_.Clear(); }

void TvelXMLNode::ClearChildren() { children_.Clear(); }

}  // namespace tessaly::xml
