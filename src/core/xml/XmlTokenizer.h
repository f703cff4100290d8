#pragma once

// First stage of the net file reader: the text of a file becomes a list of
// one-line tokens, each starting with its three-character kind. The second
// stage (TvelXMLTree) builds the element tree from them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::xml {

// Token kinds; every token is one of these followed by its text.
inline constexpr std::string_view kTextToken = "TX:";      // character data, trimmed, one line
inline constexpr std::string_view kCDataToken = "CD:";     // CDATA content, line breaks encoded
inline constexpr std::string_view kOpenTagToken = "OT:";   // inside of an opening tag
inline constexpr std::string_view kCloseTagToken = "CT:";  // inside of a closing tag, without "/"
inline constexpr std::string_view kEmptyTagToken = "ET:";  // inside of an empty-element tag, "/" kept
inline constexpr std::size_t kTokenKindLength = 3;

// Splits the text into tokens in document order. Never fails: whatever cannot
// be read as markup is either text or dropped (see the source for which).
std::vector<std::string> Tokenize(std::string_view text);

// Receives each token's kind and text; the text is valid only during the call.
using TokenSink = std::function<void(std::string_view kind, std::string_view text)>;
// The tokens of Tokenize, handed over one by one without building the list.
void TokenizeEach(std::string_view text, const TokenSink& sink);

// Removes leading and trailing characters up to and including the blank
// (control characters count as white space, as they do everywhere in the
// dialect). Here, where it can be inlined: every token and every attribute
// name of a file goes through it.
inline std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Within a CDATA token a CR LF pair is held as "\n " and a tab as "\t "
// (backslash, letter, blank), so that the token stays on one line. These two
// convert between the raw section content and that held form.
std::string EncodeCDataLineBreaks(std::string_view raw);
std::string DecodeCDataLineBreaks(std::string_view encoded);

}  // namespace tessaly::xml
