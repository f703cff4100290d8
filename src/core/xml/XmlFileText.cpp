#include "xml/XmlFileText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>

#include "xml/XmlTree.h"

namespace tessaly::xml {
namespace fs = std::filesystem;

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

std::string ReadTextFileWithCrLf(const fs::path& path) {
  CrLfCheck lineBreaks;
  std::string bytes = ReadFileBytes(path, lineBreaks);
  if (lineBreaks.AllCrLf()) return bytes;
  return NormalizeLineBreaks(bytes);
}

std::string WithCrLfLineBreaks(std::string_view text) {
  return AllLineBreaksAreCrLf(text) ? std::string(text) : NormalizeLineBreaks(text);
}

}  // namespace tessaly::xml
