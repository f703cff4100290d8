// Reads arbitrary bytes as a net file's XML, writes the tree back and reads the
// written text again. Besides finding crashes and undefined behaviour, it
// checks what must hold for any input:
//   - every token carries its kind and stays on one line;
//   - a failed read leaves an empty tree, and a tree that was read writes a
//     text that reads again without error;
//   - the first element found by name is the first child of that name;
//   - when every name and value of the tree is plain (holds nothing that the
//     writer, which escapes nothing, would turn into different markup), the
//     written text reads back into a tree that writes the very same text.

#include "xml/XmlTokenizer.h"
#include "xml/XmlTree.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tessaly::xml::TvelXMLAttribute;
using tessaly::xml::TvelXMLNode;
using tessaly::xml::TvelXMLTree;

// Writing indents by nesting level, so the written size grows with the square
// of the depth; deeper trees are read but not written.
constexpr std::size_t kMaxWrittenDepth = 1000;

void Check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

bool HasAny(std::string_view text, std::string_view characters) {
  return text.find_first_of(characters) != std::string_view::npos;
}

bool HasControlOrBlank(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') {
      return true;
    }
  }
  return false;
}

bool StartsCDataOpener(std::string_view name) {
  constexpr std::string_view kOpener = "![CDATA[";
  if (name.size() < kOpener.size()) {
    return false;
  }
  for (std::size_t i = 0; i < kOpener.size(); ++i) {
    const char c = name[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kOpener[i]) {
      return false;
    }
  }
  return true;
}

// "#" and "$" would be turned into markup by the next read, "<" and ">" end
// or start tags, "/" makes a tag a closing or empty one, line breaks and tabs
// become blanks.
bool IsPlainElement(const TvelXMLNode& node) {
  const std::string_view name = node.Name();
  if (name.empty() || HasControlOrBlank(name) || HasAny(name, "<>#$/=\"") || StartsCDataOpener(name)) {
    return false;
  }
  for (const auto& attribute : node.GetAttributes()) {
    if (HasAny(attribute.Name(), "<>#$=\"\r\n\t") || HasAny(attribute.Value(), "<>#$\"\r\n\t")) {
      return false;
    }
  }
  const std::string_view value = node.Value();
  if (node.IsCDATA()) {
    return !HasAny(value, "#$\r\n\t") &&
           tessaly::xml::DecodeCDataLineBreaks(value).find("]]>") == std::string::npos;
  }
  return !HasAny(value, "<#$\r\n\t");
}

struct TreeFacts {
  std::size_t depth = 0;
  bool plain = true;
};

TreeFacts Inspect(const TvelXMLNode& root) {
  TreeFacts facts;
  std::vector<std::pair<const TvelXMLNode*, std::size_t>> pending{{&root, 0}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    facts.depth = depth > facts.depth ? depth : facts.depth;
    if (node != &root) {
      facts.plain = facts.plain && IsPlainElement(*node);
    }
    for (const auto& child : node->GetChildren()) {
      Check(child->Parent() == node);
      pending.emplace_back(child, depth + 1);
    }
  }
  return facts;
}

void ExerciseConversions(const TvelXMLNode& node) {
  for (const auto& attribute : node.GetAttributes()) {
    try {
      static_cast<void>(attribute.AsFloat());
    } catch (const tessaly::xml::XmlConversionError&) {
    }
    try {
      static_cast<void>(attribute.AsInteger());
    } catch (const tessaly::xml::XmlConversionError&) {
    }
    static_cast<void>(attribute.AsBoolean());
  }
}

void CheckTokens(std::string_view text) {
  for (const std::string& token : tessaly::xml::Tokenize(text)) {
    Check(token.size() >= tessaly::xml::kTokenKindLength);
    Check(token.find("\r\n") == std::string::npos && token.find('\t') == std::string::npos);
  }
}

void CheckSearches(TvelXMLTree& tree) {
  const TvelXMLNode& first = *tree.GetChildren().front();
  Check(tree.FindElement(first.Name()) == &first);
  Check(tree.GetChild(first.Name()) == &first);
  std::vector<TvelXMLNode*> found;
  tree.FindElements(first.Name(), found);
  Check(!found.empty() && found.front() == &first);
  ExerciseConversions(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckTokens(text);

  TvelXMLTree tree;
  try {
    tree.LoadFromText(text);
  } catch (const tessaly::xml::XmlError&) {
    Check(tree.GetChildren().empty() && tree.OpenedCount() == 0);
    return 0;
  }
  if (tree.GetChildren().empty()) {
    Check(tree.SaveToText().empty());
    return 0;
  }
  CheckSearches(tree);

  const TreeFacts facts = Inspect(tree);
  if (facts.depth > kMaxWrittenDepth) {
    return 0;
  }
  const std::string written = tree.SaveToText();

  TvelXMLTree reread;
  reread.LoadFromText(written);  // a written tree always holds a tag: this must not throw
  if (Inspect(reread).depth > kMaxWrittenDepth) {
    return 0;
  }
  const std::string rewritten = reread.SaveToText();
  if (facts.plain) {
    Check(rewritten == written);
  }
  return 0;
}
