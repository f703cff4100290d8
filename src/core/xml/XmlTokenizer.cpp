#include "xml/XmlTokenizer.h"

namespace tessaly::xml {
namespace {

constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";
constexpr std::string_view kEncodedLineBreak = "\\n ";
constexpr std::string_view kEncodedTab = "\\t ";

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Tokens are one line each, so line breaks and tabs inside text and tags
// become blanks.
std::string BlankLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else {
      out += text[i] == '\t' ? ' ' : text[i];
    }
  }
  return out;
}

// The net file stores "<" as "#" and ">" as "$" where markup characters must
// not appear (formula texts, graph entries). Only the first of each in a piece
// is turned back: files written so far depend on a second "#" staying literal.
void RestoreFirstMarkup(std::string& piece) {
  if (const auto hash = piece.find('#'); hash != std::string::npos) {
    piece[hash] = '<';
  }
  if (const auto dollar = piece.find('$'); dollar != std::string::npos) {
    piece[dollar] = '>';
  }
}

// A plain loop: find_first_of searches the set once per character.
bool HoldsEither(std::string_view text, char a, char b) {
  for (const char c : text) {
    if (c == a || c == b) {
      return true;
    }
  }
  return false;
}

// Most pieces hold no "#", "$", line break or tab; they are handed on as
// views of the text. The others are changed in `scratch`, which the view
// returned then points into.
std::string_view RestoredPiece(std::string_view piece, std::string& scratch) {
  if (!HoldsEither(piece, '#', '$')) {
    return piece;
  }
  scratch.assign(piece);
  RestoreFirstMarkup(scratch);
  return scratch;
}

std::string_view OneLine(std::string_view piece, std::string& scratch) {
  if (!HoldsEither(piece, '\r', '\t')) {
    return piece;
  }
  scratch = BlankLineBreaks(piece);
  return scratch;
}

bool StartsCData(std::string_view text, std::size_t pos) {
  if (text.size() - pos < kCDataOpen.size()) {
    return false;
  }
  for (std::size_t k = 0; k < kCDataOpen.size(); ++k) {
    if (AsciiUpper(text[pos + k]) != kCDataOpen[k]) {
      return false;
    }
  }
  return true;
}

struct Scratch {
  std::string restored, oneLine;
};

void AppendText(std::string_view piece, const TokenSink& sink, Scratch& scratch) {
  const std::string_view text = RestoredPiece(Trim(piece), scratch.restored);
  if (!text.empty()) {
    sink(kTextToken, Trim(OneLine(text, scratch.oneLine)));
  }
}

// Reads the CDATA section that starts at `start`; returns where reading goes on.
std::size_t AppendCData(std::string_view text, std::size_t start, const TokenSink& sink) {
  const std::size_t contentStart = start + kCDataOpen.size();
  const std::size_t close = text.find(kCDataClose, contentStart);
  // A section without its "]]>" (a file cut short) takes the rest of the text
  // as its content and ends the reading: the user keeps what the file holds
  // instead of losing it without a word.
  const std::size_t contentEnd = close == std::string_view::npos ? text.size() : close;
  std::string content(text.substr(contentStart, contentEnd - contentStart));
  RestoreFirstMarkup(content);
  sink(kCDataToken, EncodeCDataLineBreaks(content));
  return close == std::string_view::npos ? text.size() : close + kCDataClose.size();
}

// Reads the tag whose "<" is at `start`; returns where reading goes on.
std::size_t AppendTag(std::string_view text, std::size_t start, const TokenSink& sink, Scratch& scratch) {
  const std::size_t close = text.find('>', start + 1);
  if (close == std::string_view::npos) {
    // No ">" anywhere after this "<": it can only be a tag cut off by the end
    // of the file, and nothing that follows can be markup. It is dropped
    // rather than kept as text, because a text token would overwrite the
    // value of the element being read with the fragment of a tag.
    return text.size();
  }
  std::string_view body = RestoredPiece(text.substr(start + 1, close - start - 1), scratch.restored);
  std::string_view kind = kOpenTagToken;
  if (!body.empty() && body.front() == '/') {
    kind = kCloseTagToken;
    body.remove_prefix(1);
  } else if (!body.empty() && body.back() == '/') {
    kind = kEmptyTagToken;
  }
  sink(kind, Trim(OneLine(body, scratch.oneLine)));
  return close + 1;
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

void TokenizeEach(std::string_view text, const TokenSink& sink) {
  Scratch scratch;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = text.find('<', pos);
    if (open == std::string_view::npos) {
      AppendText(text.substr(pos), sink, scratch);
      break;
    }
    AppendText(text.substr(pos, open - pos), sink, scratch);
    pos = StartsCData(text, open) ? AppendCData(text, open, sink) : AppendTag(text, open, sink, scratch);
  }
}

std::vector<std::string> Tokenize(std::string_view text) {
  std::vector<std::string> tokens;
  TokenizeEach(text, [&tokens](std::string_view kind, std::string_view tokenText) {
    std::string token;
    token.reserve(kind.size() + tokenText.size());
    token.append(kind).append(tokenText);
    tokens.push_back(std::move(token));
  });
  return tokens;
}

std::string EncodeCDataLineBreaks(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
      out.append(kEncodedLineBreak);
      ++i;
    } else if (raw[i] == '\t') {
      out.append(kEncodedTab);
    } else {
      out += raw[i];
    }
  }
  return out;
}

std::string DecodeCDataLineBreaks(std::string_view encoded) {
  std::string out;
  out.reserve(encoded.size());
  for (std::size_t i = 0; i < encoded.size(); ++i) {
    const std::string_view ahead = encoded.substr(i, kEncodedLineBreak.size());
    if (ahead == kEncodedLineBreak) {
      out.append("\r\n");
      i += ahead.size() - 1;
    } else if (ahead == kEncodedTab) {
      out += '\t';
      i += ahead.size() - 1;
    } else {
      out += encoded[i];
    }
  }
  return out;
}

}  // namespace tessaly::xml
