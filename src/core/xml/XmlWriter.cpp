#include "xml/XmlTree.h"

#include <cstring>

#include "text/TextFile.h"
#include "xml/XmlTokenizer.h"

namespace tessaly::xml {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Copies the text to `at`; returns the end of the copy. An empty text may
// have no characters at all, not even a place in memory.
char* Put(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// The indent, "<", the name and the attributes, in one piece: the text grows
// once per element instead of once for every blank, name, "=", quote and
// value of every attribute, which cost more than copying them.
void WriteOpening(const TvelXMLNode& node, std::size_t level, std::string& out) {
  const std::size_t indent = 2 * level;
  std::size_t size = indent + 1 + node.Name().size();
  for (const auto& attribute : node.GetAttributes()) size += attribute.Name().size() + attribute.Value().size() + 4;
  const std::size_t start = out.size();
  out.resize(start + size, ' ');
  char* at = out.data() + start + indent;
  *at++ = '<';
  at = Put(at, node.Name());
  for (const auto& attribute : node.GetAttributes()) {
    at = Put(at + 1, attribute.Name());  // after the blank
    *at++ = '=';
    *at++ = '"';
    at = Put(at, attribute.Value());
    *at++ = '"';
  }
}

// Writes the start tag and the value; returns whether the element has
// children and an end tag still to come.
bool WriteStart(const TvelXMLNode& node, std::size_t level, std::string& out) {
  WriteOpening(node, level, out);
  if (node.GetChildren().empty() && node.Value().empty()) {
    out.append(" />").append(kLineEnd);
    return false;
  }
  out.append(">").append(kLineEnd);
  if (!node.Value().empty()) {
    out.append(2 * level + 2, ' ');
    if (node.IsCDATA()) {
      out.append("<![CDATA[").append(DecodeCDataLineBreaks(node.Value())).append("]]>");
    } else {
      out.append(node.Value());
    }
    out.append(kLineEnd);
  }
  return true;
}

void WriteEnd(const TvelXMLNode& node, std::size_t level, std::string& out) {
  out.append(2 * level, ' ').append("</").append(node.Name()).append(">").append(kLineEnd);
}

// Without recursion: a file can nest elements deeper than the call stack
// would allow.
void WriteElement(const TvelXMLNode& top, std::string& out) {
  struct Open {
    const TvelXMLNode* node;
    std::size_t level;
    std::size_t nextChild;
  };
  std::vector<Open> open;
  if (WriteStart(top, 0, out)) {
    open.push_back({&top, 0, 0});
  }
  while (!open.empty()) {
    Open& innermost = open.back();
    const auto& children = innermost.node->GetChildren();
    if (innermost.nextChild < children.size()) {
      const TvelXMLNode& child = *children[innermost.nextChild++];
      const std::size_t level = innermost.level + 1;
      if (WriteStart(child, level, out)) {
        open.push_back({&child, level, 0});
      }
    } else {
      WriteEnd(*innermost.node, innermost.level, out);
      open.pop_back();
    }
  }
}

// The text of a file goes out in pieces of about this size: one string of
// the whole text of a large net would be copied at every doubling and take
// fresh memory from the system at every save.
constexpr std::size_t kWritePiece = std::size_t{1} << 18;

}  // namespace

void AppendElementText(const TvelXMLNode& element, std::string& out) { WriteElement(element, out); }

std::string TvelXMLTree::SaveToText() const {
  std::string out;
  for (const auto& child : GetChildren()) {
    WriteElement(*child, out);
  }
  return out;
}

// Written beside the target and renamed over it (text::AtomicFileWriter), so
// that a failed save leaves the old file as it was.
void TvelXMLTree::SaveToFile(const fs::path& path) const {
  try {
    text::AtomicFileWriter out(path);
    std::string piece;
    piece.reserve(2 * kWritePiece);
    for (const auto& child : GetChildren()) {
      WriteElement(*child, piece);
      if (piece.size() >= kWritePiece) {
        out.Write(piece);
        piece.clear();
      }
    }
    out.Write(piece);
    out.Commit();
  } catch (const text::TextFileError& error) {
    throw XmlFileError(error.what());
  }
}

void WriteTextFile(const fs::path& path, const std::vector<std::string>& pieces) {
  try {
    text::AtomicFileWriter out(path);
    for (const std::string& piece : pieces) out.Write(piece);
    out.Commit();
  } catch (const text::TextFileError& error) {
    throw XmlFileError(error.what());
  }
}

}  // namespace tessaly::xml
