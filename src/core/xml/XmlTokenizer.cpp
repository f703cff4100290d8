#include "xml/XmlTokenizer.h"

#include <algorithm>

#include "text/CaseFolding.h"

namespace tessaly::xml {
namespace {

constexpr std::string_view kCDataOpen = "<![CDATA[";
constexpr std::string_view kCDataClose = "]]>";
constexpr std::string_view kEncodedLineBreak = "\\n ";
constexpr std::string_view kEncodedTab = "\\t ";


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

// Where the next occurrence of one character is. Most pieces hold none of the
// characters that need work; asking each piece would cost a pass over it,
// while this searches each stretch of the text once, with memchr.
class NextOccurrence {
 public:
  NextOccurrence(std::string_view text, char c) : text_(text), c_(c), next_(Find(0)) {}

  // Whether `piece`, a view into the text that starts at or after every
  // piece asked about before, holds the character.
  bool In(std::string_view piece) {
    const auto begin = static_cast<std::size_t>(piece.data() - text_.data());
    if (next_ < begin) next_ = Find(begin);
    return next_ < begin + piece.size();
  }

 private:
  std::size_t Find(std::size_t from) const { return std::min(text_.find(c_, from), text_.size()); }

  std::string_view text_;
  char c_;
  std::size_t next_;
};

struct Scratch {
  explicit Scratch(std::string_view text) : hash(text, '#'), dollar(text, '$'), cr(text, '\r'), tab(text, '\t') {}
  NextOccurrence hash, dollar, cr, tab;
  std::string restored, oneLine;
};

// The piece (a view into the text) as its token holds it: the first "#" and
// "$" turned back, line breaks and tabs made blanks. An unchanged piece is
// handed on as the view itself, a changed one points into `scratch`.
std::string_view TokenText(std::string_view piece, Scratch& scratch) {
  const bool markup = scratch.hash.In(piece) || scratch.dollar.In(piece);
  const bool lineBreaks = scratch.cr.In(piece) || scratch.tab.In(piece);
  std::string_view text = piece;
  if (markup) {
    scratch.restored.assign(piece);
    RestoreFirstMarkup(scratch.restored);
    text = scratch.restored;
  }
  if (lineBreaks) {
    scratch.oneLine = BlankLineBreaks(text);
    text = scratch.oneLine;
  }
  return text;
}

// Where the next `c` is from `from` on. Between two tags there is mostly a
// line break and an indent: a few bytes looked at one by one before a search
// over whole blocks, whose set-up costs more than such a gap.
std::size_t FindNear(std::string_view text, char c, std::size_t from) {
  const std::size_t near = std::min(text.size(), from + 16);
  for (std::size_t i = from; i < near; ++i) {
    if (text[i] == c) return i;
  }
  return text.find(c, near);
}

bool StartsCData(std::string_view text, std::size_t pos) {
  if (text.size() - pos < kCDataOpen.size()) {
    return false;
  }
  for (std::size_t k = 0; k < kCDataOpen.size(); ++k) {
    if (text::AsciiUpper(text[pos + k]) != kCDataOpen[k]) {
      return false;
    }
  }
  return true;
}

void AppendText(std::string_view piece, const TokenSink& sink, Scratch& scratch) {
  // Restoring "#" and "$" never makes or removes a blank at either end, so
  // trimming first leaves the same text.
  const std::string_view trimmed = Trim(piece);
  if (!trimmed.empty()) {
    sink(kTextToken, Trim(TokenText(trimmed, scratch)));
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
  std::string_view body = TokenText(text.substr(start + 1, close - start - 1), scratch);
  std::string_view kind = kOpenTagToken;
  if (!body.empty() && body.front() == '/') {
    kind = kCloseTagToken;
    body.remove_prefix(1);
  } else if (!body.empty() && body.back() == '/') {
    kind = kEmptyTagToken;
  }
  sink(kind, Trim(body));
  return close + 1;
}

}  // namespace

void TokenizeEach(std::string_view text, const TokenSink& sink) {
  Scratch scratch(text);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t open = FindNear(text, '<', pos);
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
