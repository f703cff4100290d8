#include "xml/XmlTree.h"

#include <utility>

#include "xml/XmlFileText.h"
#include "xml/XmlTokenizer.h"

namespace tessaly::xml {
namespace fs = std::filesystem;

namespace {

// "<?xml ...?>" and "<!-- ... -->" are read as opening tags that nothing
// closes; they are not elements a file can be cut inside.
bool IsDeclaration(const TvelXMLNode& node) {
  return !node.Name().empty() && (node.Name().front() == '?' || node.Name().front() == '!');
}

}  // namespace

bool TvelXMLTree::HasOpenElement(const TvelXMLNode* current) const {
  for (; current != nullptr && current != this; current = current->Parent()) {
    if (!IsDeclaration(*current)) return true;
  }
  return false;
}

// A "<" with no ">" after it is a tag cut off by the end of the text (the
// tokenizer drops it).
bool TvelXMLTree::EndsInsideTag(std::string_view text) {
  const std::size_t lastOpen = text.rfind('<');
  if (lastOpen == std::string_view::npos) return false;
  const std::size_t lastClose = text.rfind('>');
  return lastClose == std::string_view::npos || lastClose < lastOpen;
}

TvelXMLTree::TvelXMLTree() : TvelXMLNode("root", {}, nullptr) {}

void TvelXMLTree::Clear() {
  // Every element and text of the previous content lives in the arena.
  ClearChildren();
  ClearAttributes();
  Arena().Rewind();
  SetName("root");
  SetValue({});
  SetCDATA(false);
  opened_count_ = 0;
  ended_inside_element_ = false;
}

void TvelXMLTree::Read(std::string text) {
  Clear();
  Arena().AdoptSource(std::move(text));
  // The tree is built while the text is tokenized; a text without a single
  // token leaves it empty.
  TvelXMLNode* current = this;
  bool anyToken = false;
  TokenizeEach(Arena().Source(), [this, &current, &anyToken](std::string_view kind, std::string_view tokenText) {
    anyToken = true;
    current = AddToken(current, kind, tokenText);
  });
  if (!anyToken) {
    throw XmlError("The file contains no XML elements.");
  }
  ended_inside_element_ = HasOpenElement(current) || EndsInsideTag(Arena().Source());
}

void TvelXMLTree::LoadFromText(std::string_view text) {
  // A copy even when nothing needs normalizing: names and values are views
  // of the text, which must outlive the caller's.
  Read(WithCrLfLineBreaks(text));
}

void TvelXMLTree::LoadFromFile(const fs::path& path) {
  Clear();
  Read(ReadTextFileWithCrLf(path));
}

TvelXMLNode* TvelXMLTree::AddToken(TvelXMLNode* current, std::string_view kind, std::string_view text) {
  if (kind == kOpenTagToken) {
    ++opened_count_;
    return &current->AddChildFromTag(text);
  }
  if (kind == kCloseTagToken) {
    // Closing tags are not matched by name: each one returns to the parent.
    // One with nothing left open is ignored, so reading never leaves the root.
    return current != this ? current->Parent() : current;
  }
  if (kind == kEmptyTagToken) {
    current->AddChildFromTag(text);
  } else {
    // Every text piece overwrites the value, so an element whose text is
    // interrupted by a child keeps the last piece.
    current->SetValue(text);
    current->SetCDATA(kind == kCDataToken);
  }
  return current;
}

}  // namespace tessaly::xml
