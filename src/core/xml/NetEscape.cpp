#include "xml/NetEscape.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "xml/XmlTree.h"

namespace tessaly::xml {
namespace {

// Line breaks and tabs turn into blanks on reading; other control characters
// survive, but no user means them, so they are kept exactly as well.
bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool HasControl(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

// The reader turns the first "#" back into "<": that is right only when the
// first "#" stands where the writer put the first "<".
bool FirstMarkerIsTheEncodedOne(std::string_view text, char original, char marker) {
  const std::size_t firstMarker = text.find(marker);
  if (firstMarker == std::string_view::npos) return true;
  const std::size_t firstOriginal = text.find(original);
  return firstOriginal != std::string_view::npos && firstOriginal < firstMarker;
}

bool NeedsEscape(char c) {
  return c == '%' || c == '#' || c == '$' || c == '<' || c == '>' || c == '"' || IsControl(c);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::vector<std::string_view> SplitBlanks(std::string_view list) {
  std::vector<std::string_view> items;
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t start = list.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(list.find(' ', start), list.size());
    items.push_back(list.substr(start, end - start));
    pos = end;
  }
  return items;
}

// Attributes cannot be changed in place; the element's list is rebuilt in
// the same order with `change` applied to each (name, value).
template <typename Change>
void RewriteAttributes(TvelXMLNode& node, Change change) {
  std::vector<std::pair<std::string, std::string>> kept;
  kept.reserve(node.GetAttributes().size());
  for (const auto& attribute : node.GetAttributes()) kept.emplace_back(attribute.Name(), attribute.Value());
  node.ClearAttributes();
  for (auto& [name, value] : kept) {
    if (change(name, value)) node.AddAttribute(std::move(name), std::move(value));
  }
}

}  // namespace

bool FormulaTextReadsBack(std::string_view text) {
  // A second ">" stays raw and ends the tag; a double quote ends the value.
  return std::count(text.begin(), text.end(), '>') <= 1 && text.find('"') == std::string_view::npos &&
         !HasControl(text) && FirstMarkerIsTheEncodedOne(text, '<', '#') &&
         FirstMarkerIsTheEncodedOne(text, '>', '$');
}

bool GraphEntryReadsBack(std::string_view text) {
  // Text elements are trimmed on reading.
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return false;
  return std::count(text.begin(), text.end(), '<') <= 1 && std::count(text.begin(), text.end(), '>') <= 1 &&
         text.find_first_of("#$") == std::string_view::npos && !HasControl(text);
}

bool AttributeReadsBack(std::string_view value) {
  // A raw "<" inside a tag is harmless: the reader looks for the tag's ">".
  // One pass: the writer asks this of every attribute of the file.
  for (const char c : value) {
    if (c == '#' || c == '$' || c == '>' || c == '"' || IsControl(c)) return false;
  }
  return true;
}

std::string EscapeText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == text.size());
    if (NeedsEscape(c) || edgeBlank) {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsMarkedEscaped(const TvelXMLNode& node, std::string_view what) {
  const TvelXMLAttribute* marker = node.GetAttribute(kEscapedAttribute);
  if (marker == nullptr) return false;
  const auto items = SplitBlanks(marker->Value());
  return std::find(items.begin(), items.end(), what) != items.end();
}

void MarkEscaped(TvelXMLNode& node, std::string_view what) {
  if (IsMarkedEscaped(node, what)) return;
  if (node.GetAttribute(kEscapedAttribute) == nullptr) {
    node.AddAttribute(std::string(kEscapedAttribute), std::string(what));
    return;
  }
  RewriteAttributes(node, [what](const std::string& name, std::string& value) {
    if (name == kEscapedAttribute) value.append(" ").append(what);
    return true;
  });
}

void EscapeAttributes(TvelXMLNode& node, std::string_view except) {
  std::vector<std::string> escaped;
  for (const auto& attribute : node.GetAttributes()) {
    if (attribute.Name() != except && attribute.Name() != kEscapedAttribute &&
        !AttributeReadsBack(attribute.Value())) {
      escaped.emplace_back(attribute.Name());
    }
  }
  if (escaped.empty()) return;
  RewriteAttributes(node, [&escaped](const std::string& name, std::string& value) {
    if (std::find(escaped.begin(), escaped.end(), name) != escaped.end()) value = EscapeText(value);
    return true;
  });
  for (const std::string& name : escaped) MarkEscaped(node, name);
}

void UnescapeMarked(TvelXMLNode& node) {
  const TvelXMLAttribute* marker = node.GetAttribute(kEscapedAttribute);
  if (marker == nullptr) return;
  const std::string list(marker->Value());
  const auto items = SplitBlanks(list);
  const auto listed = [&items](std::string_view name) {
    return std::find(items.begin(), items.end(), name) != items.end();
  };
  if (listed(kEscapedOwnText)) node.SetValue(UnescapeText(node.Value()));
  RewriteAttributes(node, [&listed](const std::string& name, std::string& value) {
    if (name == kEscapedAttribute) return false;
    if (listed(name)) value = UnescapeText(value);
    return true;
  });
}

}  // namespace tessaly::xml
