#pragma once

#include <string_view>

#include "graphics/Style.h"

namespace tessaly::graphics {

// The size of a text in pixels, as drawn at 100 %.
struct TextExtent {
  double width = 0;
  double height = 0;
  bool operator==(const TextExtent&) const = default;
};

// Measures texts in a font. The GUI installs one that asks the real font
// metrics; without it (the CLI, the tests) the approximation below serves,
// so that free texts still get a size and a hit region.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual TextExtent Measure(const Font& font, std::string_view text) const = 0;
};

// Proportional widths of a common sans-serif face at 96 pixels per inch:
// narrow, normal and wide letters, capitals, bold a tenth wider. Line height
// is 1.15 em. Results are whole pixels, rounded up, as real metrics are.
class ApproximateTextMeasurer final : public TextMeasurer {
 public:
  TextExtent Measure(const Font& font, std::string_view text) const override;
};

// The approximating measurer, shared: it holds no state.
const TextMeasurer& DefaultTextMeasurer();

}  // namespace tessaly::graphics
