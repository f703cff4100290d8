/*
 * Estimates how much room a text needs without real font metrics. It sums a fixed advance per
 * character in em units, counting each UTF-8 character once, widens bold by a tenth, and converts
 * to whole pixels from the font's point size at 96 pixels per inch. DefaultTextMeasurer hands out
 * one shared instance.
 */
#include "graphics/TextMeasurer.h"

#include <cmath>

namespace tessaly::graphics {

namespace {

// Advance of one character in em units.
double Advance(unsigned char c) {
  switch (c) {
    case 'i': case 'j': case 'l': case 'I': case '!': case '.': case ',': case ':': case ';': case '|': case '\'':
      return 0.222;
    case ' ': case 'f': case 't': case '(': case ')': case '[': case ']': case '/': case '-':
      return 0.278;
    case 'r':
      return 0.333;
    case 'm': case 'M':
      return 0.833;
    case 'w':
      return 0.722;
    case 'W':
      return 0.944;
    default:
      break;
  }
  if (c >= 'A' && c <= 'Z') return 0.667;
  // Lowercase letters, digits, unlisted signs and UTF-8 lead bytes all take this width.
  return 0.556;
}

}  // namespace

TextExtent ApproximateTextMeasurer::Measure(const Font& font, std::string_view text) const {
  // For example, 12 pt gives 16 px, so "Hi" is 0.889 em, which rounds up to 15 px wide, and the
  // line is 19 px high.
  const double em = font.size * 96.0 / 72.0;
  double ems = 0;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte of a UTF-8 character
    ems += Advance(c);
  }
  if ((font.style & fsBold) != 0) ems *= 1.1;
  return {std::ceil(ems * em), std::ceil(em * 1.15)};
}

const TextMeasurer& DefaultTextMeasurer() {
  static const ApproximateTextMeasurer measurer;
  return measurer;
}

}  // namespace tessaly::graphics
