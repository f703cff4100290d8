#include "xml/XmlTree.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>

#include "text/TextFile.h"
#include "xml/XmlTokenizer.h"

namespace tessaly::xml {
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Attribute value conversions

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view StripBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Splits off an optional sign and requires a digit (or, for reals, a decimal
// point) next. This keeps out what std::from_chars would otherwise accept and
// a net file never means: "inf", "nan", a second sign.
bool SplitSign(std::string_view& number, bool allowPoint) {
  const bool negative = !number.empty() && number.front() == '-';
  if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
    number.remove_prefix(1);
  }
  if (number.empty() || !(IsDigit(number.front()) || (allowPoint && number.front() == '.'))) {
    number = {};
  }
  return negative;
}

// Only ASCII letters change case: the text is 8-bit in an unknown code page.
bool UpperCaseEquals(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) {
      return false;
    }
  }
  return true;
}

// The value of a plain decimal ("100", "-2", "129.5") of at most 15 digits,
// worked out without the general parser; nullopt for anything else. Such a
// number's digits make a whole number below 2^53 and its power of ten is
// below 2^53 as well, so both are exact doubles and their quotient is rounded
// once: the correctly rounded value, exactly what the general parser gives.
// Nearly every number in a net file is of this form.
std::optional<double> ReadPlainDecimal(std::string_view text) {
  constexpr std::size_t kMaxDigits = 15;
  static constexpr double kPowersOfTen[kMaxDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = !text.empty() && text.front() == '-';
  std::size_t at = negative ? 1 : 0;
  std::uint64_t digits = 0;
  const auto readDigits = [&text, &at, &digits] {
    const std::size_t start = at;
    for (; at < text.size() && IsDigit(text[at]); ++at) digits = 10 * digits + static_cast<std::uint64_t>(text[at] - '0');
    return at - start;
  };
  const std::size_t wholeDigits = readDigits();
  std::size_t fractionDigits = 0;
  if (at < text.size() && text[at] == '.') {
    ++at;
    fractionDigits = readDigits();
    if (fractionDigits == 0) return std::nullopt;
  }
  // Digits before any point, nothing after the number, and no more digits
  // than a double holds exactly (past them `digits` may have overflowed; it
  // is not used then).
  if (wholeDigits == 0 || at != text.size() || wholeDigits + fractionDigits > kMaxDigits) return std::nullopt;
  const double value = static_cast<double>(digits) / kPowersOfTen[fractionDigits];
  return negative ? -value : value;
}

[[noreturn]] void ThrowNotA(std::string_view value, const char* what) {
  throw XmlConversionError("'" + std::string(value) + "' is not a valid " + what + " value");
}

}  // namespace

double TvelXMLAttribute::AsFloat() const {
  if (const std::optional<double> plain = ReadPlainDecimal(value_)) return *plain;
  // Files written with a decimal comma are read as well. std::from_chars never
  // looks at the locale, so neither the C locale nor a listing that formats
  // with "," can change what a file means. Only a value with a comma is copied.
  std::string withPoints;
  std::string_view text = value_;
  if (text.find(',') != std::string_view::npos) {
    withPoints.assign(text);
    std::replace(withPoints.begin(), withPoints.end(), ',', '.');
    text = withPoints;
  }
  std::string_view number = StripBlanks(text);
  const bool negative = SplitSign(number, true);
  if (number.empty()) {
    ThrowNotA(value_, "floating point");
  }
  double result = 0.0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, result, std::chars_format::general);
  if (error != std::errc{} || stop != end) {
    ThrowNotA(value_, "floating point");
  }
  return negative ? -result : result;
}

int TvelXMLAttribute::AsInteger() const {
  std::string_view number = StripBlanks(value_);
  const bool negative = SplitSign(number, false);
  if (number.empty()) {
    ThrowNotA(value_, "integer");
  }
  long long magnitude = 0;
  const char* end = number.data() + number.size();
  const auto [stop, error] = std::from_chars(number.data(), end, magnitude, 10);
  const long long result = negative ? -magnitude : magnitude;
  if (error != std::errc{} || stop != end || result < std::numeric_limits<int>::min() ||
      result > std::numeric_limits<int>::max()) {
    ThrowNotA(value_, "integer");
  }
  return static_cast<int>(result);
}

bool TvelXMLAttribute::AsBoolean() const { return value_ == "1" || UpperCaseEquals(value_, "TRUE"); }

// ---------------------------------------------------------------------------
// Elements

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

// ---------------------------------------------------------------------------
// Reading

namespace {

// The bytes of `word` equal to `c`, each marked by its high bit and nothing
// else: a byte that differs is never marked.
std::uint64_t BytesEqual(std::uint64_t word, unsigned char c) {
  constexpr std::uint64_t kLowBits = 0x7f7f7f7f7f7f7f7full;
  const std::uint64_t differences = word ^ (0x0101010101010101ull * c);
  return ~(((differences & kLowBits) + kLowBits) | differences | kLowBits);
}

// Tells whether every line break of a text, handed over piece by piece, is
// a CR LF pair: every LF follows a CR and every CR precedes an LF. A file is
// checked block by block as it is read, while each block is in the cache.
class CrLfCheck {
 public:
  void Feed(std::string_view piece) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) i = FeedWords(piece);
    for (; i < piece.size() && allCrLf_; ++i) FeedByte(piece[i]);
  }
  bool AllCrLf() const { return allCrLf_ && !afterCr_; }

 private:
  // After a CR only an LF may come, and an LF only after a CR.
  void FeedByte(char c) {
    if ((c == '\n') != afterCr_) allCrLf_ = false;
    afterCr_ = c == '\r';
  }

  // Eight bytes at a time, as far as whole words go; returns where it
  // stopped. A file has megabytes and a line break every few dozen, too many
  // to look at byte by byte. In a word read in little-endian order the next
  // byte is eight bits up, so the LFs must be marked exactly where the CRs'
  // marks land when moved up by a byte, a CR that ends a word marking the
  // first byte of the next.
  std::size_t FeedWords(std::string_view piece) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
    std::uint64_t carried = afterCr_ ? 0x80 : 0;
    std::size_t i = 0;
    for (; i + 8 <= piece.size() && allCrLf_; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, piece.data() + i, sizeof word);
      // Most words hold no byte below 14, so neither a CR nor an LF.
      if (((word - kOnes * 14) & ~word & kHighBits) == 0) {
        allCrLf_ = carried == 0;
        continue;
      }
      const std::uint64_t crs = BytesEqual(word, '\r'), lfs = BytesEqual(word, '\n');
      allCrLf_ = ((crs << 8) | carried) == lfs;
      carried = crs >> 56;
    }
    afterCr_ = carried != 0;
    return i;
  }

  bool allCrLf_ = true;
  bool afterCr_ = false;  // the last byte fed was a CR
};

bool AllLineBreaksAreCrLf(std::string_view text) {
  CrLfCheck check;
  check.Feed(text);
  return check.AllCrLf();
}

// Files are read as lines and the lines joined with CR LF, so a lone CR or a
// lone LF is a line break too.
std::string NormalizeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out.append("\r\n");
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    } else {
      out += text[i];
    }
  }
  return out;
}

[[noreturn]] void ThrowFileError(const char* action, const fs::path& path, std::error_code reason) {
  throw XmlFileError(std::string("Cannot ") + action + " the file \"" + path.string() +
                     "\": " + (reason ? reason.message() : std::string("unknown error")));
}

// The streams report failures only through errno, which they leave as the
// system set it.
std::error_code LastError() { return {errno, std::generic_category()}; }

// The file's bytes, each block of them handed to `lineBreaks` as it is read.
std::string ReadFileBytes(const fs::path& path, CrLfCheck& lineBreaks) {
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) {
    ThrowFileError("read", path, std::make_error_code(std::errc::is_a_directory));
  }
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ThrowFileError("open", path, LastError());
  }
  std::string bytes;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    // In blocks appended to the text rather than straight into a text of the
    // file's size, which would first be filled with zeros only to have every
    // one of them overwritten: a net file has megabytes.
    bytes.reserve(static_cast<std::size_t>(size));
    std::array<char, std::size_t{1} << 16> block;
    for (std::streamoff left = size; left > 0 && in; left -= in.gcount()) {
      in.read(block.data(), std::min<std::streamoff>(left, static_cast<std::streamoff>(block.size())));
      const std::string_view read(block.data(), static_cast<std::size_t>(in.gcount()));
      lineBreaks.Feed(read);
      bytes.append(read);
    }
  } else {
    // Not a regular file (a pipe, a device): read what it gives.
    in.clear();
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    lineBreaks.Feed(bytes);
  }
  if (in.bad()) {
    ThrowFileError("read", path, LastError());
  }
  return bytes;
}

}  // namespace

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
}

void TvelXMLTree::LoadFromText(std::string_view text) {
  // A copy even when nothing needs normalizing: names and values are views
  // of the text, which must outlive the caller's.
  Read(AllLineBreaksAreCrLf(text) ? std::string(text) : NormalizeLineBreaks(text));
}

void TvelXMLTree::LoadFromFile(const fs::path& path) {
  Clear();
  CrLfCheck lineBreaks;
  std::string bytes = ReadFileBytes(path, lineBreaks);
  Read(lineBreaks.AllCrLf() ? std::move(bytes) : NormalizeLineBreaks(bytes));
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

// ---------------------------------------------------------------------------
// Writing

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
