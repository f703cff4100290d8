/*
 * Builds an Enhanced Metafile in memory. Each drawing call appends records to records_ through
 * Begin, the Put helpers and End, while Grow widens the box of what was drawn. Pens, brushes and
 * fonts each occupy a fixed handle slot, and before a slot is filled again Replace selects a stock
 * object and deletes the old one. Bytes makes the header last, once the record count, total size
 * and bounds are known, and joins it with the records and the end record.
 */
#include "graphics/EmfCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tessaly::graphics {
namespace {

// Handle slots: 0 is the metafile itself.
constexpr std::uint32_t kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3;
// Stock objects, selected while a slot is replaced or for clear styles.
constexpr std::uint32_t kStockNullBrush = 0x80000005, kStockBlackPen = 0x80000007, kStockNullPen = 0x80000008,
                        kStockWhiteBrush = 0x80000000, kStockDefaultFont = 0x8000000E;

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
std::int32_t Round(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// UTF-8 to UTF-16 code units (texts are short; invalid bytes read as Latin-1).
std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t code = c;
    std::size_t length = 1;
    if (c >= 0xF0 && i + 3 < text.size()) {
      code = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) | (text[i + 3] & 0x3Fu);
      length = 4;
    } else if (c >= 0xE0 && i + 2 < text.size()) {
      code = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
      length = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      code = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
      length = 2;
    }
    // Code points above 0xFFFF become a surrogate pair. U+1F600 leaves 0xF600, which gives 0xD83D
    // and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    i += length;
  }
  return out;
}

}  // namespace

EmfCanvas::EmfCanvas(int width, int height, const TextMeasurer& measurer)
    : width_(width), height_(height), measurer_(measurer) {
  // This record is written first, so the mode holds for every text record that follows.
  Begin(kSetBkMode);
  Put32(1);  // transparent: texts leave what is behind them
  End();
}

void EmfCanvas::Begin(std::uint32_t type) {
  // Only one start is remembered, so each Begin must be closed by End before the next Begin.
  recordStart_ = records_.size();
  Put32(type);
  Put32(0);  // size, filled in by End
  ++recordCount_;
}

void EmfCanvas::End() {
  while ((records_.size() - recordStart_) % 4 != 0) records_ += '\0';
  const auto size = static_cast<std::uint32_t>(records_.size() - recordStart_);
  std::memcpy(records_.data() + recordStart_ + 4, &size, 4);
}

void EmfCanvas::Put32(std::uint32_t value) {
  char bytes[4];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  records_.append(bytes, 4);
}

// A negative coordinate goes out as its two's-complement bits. For example, -3 becomes 0xFFFFFFFD,
// which a signed field reads back as -3.
void EmfCanvas::PutInt(double value) { Put32(static_cast<std::uint32_t>(Round(value))); }

void EmfCanvas::PutBox(const RectF& box) {
  PutInt(box.left);
  PutInt(box.top);
  PutInt(box.right);
  PutInt(box.bottom);
}

void EmfCanvas::Grow(const RectF& box) {
  // The first box is taken as it stands, so the bounds cover only what was drawn and not the
  // origin.
  if (!anyBounds_) {
    bounds_ = box;
    anyBounds_ = true;
    return;
  }
  bounds_ = {std::min(bounds_.left, box.left), std::min(bounds_.top, box.top), std::max(bounds_.right, box.right),
             std::max(bounds_.bottom, box.bottom)};
}

void EmfCanvas::Select(std::uint32_t handle) {
  Begin(kSelectObject);
  Put32(handle);
  End();
}

void EmfCanvas::Replace(std::uint32_t slot) {
  // A slot not filled since it was last emptied writes nothing. The stock object is selected
  // first, so the slot's object is no longer selected when it is deleted.
  if (!slotUsed_[slot]) return;
  Select(slot == kPenSlot ? kStockBlackPen : slot == kBrushSlot ? kStockWhiteBrush : kStockDefaultFont);
  Begin(kDeleteObject);
  Put32(slot);
  End();
  slotUsed_[slot] = false;
}

void EmfCanvas::SetPen(const Pen& pen) {
  Replace(kPenSlot);
  if (pen.style == psClear) {
    Select(kStockNullPen);
    return;
  }
  Begin(kCreatePen);
  Put32(kPenSlot);
  Put32(static_cast<std::uint32_t>(pen.style));
  // A width of zero or less is written as 1.
  Put32(static_cast<std::uint32_t>(std::max(pen.width, 1)));
  Put32(0);
  Put32(static_cast<std::uint32_t>(pen.color));
  End();
  slotUsed_[kPenSlot] = true;
  Select(kPenSlot);
}

void EmfCanvas::SetBrush(const Brush& brush) {
  Replace(kBrushSlot);
  if (brush.style == bsClear) {
    Select(kStockNullBrush);
    return;
  }
  Begin(kCreateBrushIndirect);
  Put32(kBrushSlot);
  // The hatch index is the style's distance from bsHorizontal, so bsHorizontal itself gives 0.
  const bool hatched = brush.style >= bsHorizontal;
  Put32(hatched ? 2u : 0u);  // BS_HATCHED or BS_SOLID
  Put32(static_cast<std::uint32_t>(brush.color));
  Put32(hatched ? static_cast<std::uint32_t>(brush.style - bsHorizontal) : 0u);  // HS_HORIZONTAL ... HS_DIAGCROSS
  End();
  slotUsed_[kBrushSlot] = true;
  Select(kBrushSlot);
}

void EmfCanvas::SetFont(const Font& font) {
  // The font is kept so that TextSize measures with the font in use.
  font_ = font;
  Replace(kFontSlot);
  Begin(kExtCreateFontIndirectW);
  Put32(kFontSlot);
  // font.size times 96/72, so 12 gives 16, written as -16.
  Put32(static_cast<std::uint32_t>(-Round(font.size * 96.0 / 72.0)));  // lfHeight: character height in pixels
  Put32(0);                                                              // width
  Put32(0);                                                              // escapement
  Put32(0);                                                              // orientation
  Put32((font.style & fsBold) != 0 ? 700u : 400u);
  // italic, underline, strike-out, charset (DEFAULT), then four precision bytes
  const char flags[8] = {static_cast<char>((font.style & fsItalic) != 0), static_cast<char>((font.style & fsUnderline) != 0),
                         static_cast<char>((font.style & fsStrikeOut) != 0), 1, 0, 0, 0, 0};
  records_.append(flags, 8);
  std::u16string face = Utf16(font.name);
  // The face name fills exactly 32 units. Shorter names are padded with NULs and longer ones are
  // cut, and the last unit is always NUL, so at most 31 units of the name remain.
  face.resize(32, u'\0');
  face[31] = u'\0';
  for (const char16_t unit : face) {
    records_ += static_cast<char>(unit & 0xFF);
    records_ += static_cast<char>(unit >> 8);
  }
  End();
  slotUsed_[kFontSlot] = true;
  Select(kFontSlot);
  // The font's colour is set along with it, so texts drawn after SetFont take that colour.
  Begin(kSetTextColor);
  Put32(static_cast<std::uint32_t>(font.color));
  End();
}

void EmfCanvas::Line(PointF from, PointF to) {
  Begin(kMoveToEx);
  PutInt(from.x);
  PutInt(from.y);
  End();
  Begin(kLineTo);
  PutInt(to.x);
  PutInt(to.y);
  End();
  Grow({std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)});
}

void EmfCanvas::PutPoints16(std::uint32_t type, const std::vector<PointF>& points) {
  // An empty list writes no record and leaves the bounds alone.
  if (points.empty()) return;
  RectF box{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const PointF& p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
  }
  Begin(type);
  PutBox(box);
  Put32(static_cast<std::uint32_t>(points.size()));
  for (const PointF& p : points) {
    // Each point is rounded, clamped to the 16-bit range and packed with x low and y high. For
    // example, (40000, -5) gives 0x7FFF and 0xFFFB, so 0xFFFB7FFF.
    const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(Round(p.x), -32768, 32767)));
    const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(Round(p.y), -32768, 32767)));
    Put32(static_cast<std::uint32_t>(x) | (static_cast<std::uint32_t>(y) << 16));
  }
  End();
  Grow(box);
}

void EmfCanvas::Polyline(const std::vector<PointF>& points) { PutPoints16(kPolyline16, points); }
void EmfCanvas::Polygon(const std::vector<PointF>& points) { PutPoints16(kPolygon16, points); }

void EmfCanvas::Ellipse(const RectF& box) {
  Begin(kEllipse);
  PutBox(box);
  End();
  Grow(box);
}

void EmfCanvas::Rectangle(const RectF& box) {
  Begin(kRectangle);
  PutBox(box);
  End();
  Grow(box);
}

void EmfCanvas::RoundRect(const RectF& box, double cornerWidth, double cornerHeight) {
  Begin(kRoundRect);
  PutBox(box);
  PutInt(cornerWidth);
  PutInt(cornerHeight);
  End();
  Grow(box);
}

// The region goes out as its runs of pixels, filled with the brush between
// a clear pen, and the previous brush and pen are not restored: callers set
// what they draw with next, as they do on a window.
void EmfCanvas::FillRegion(const Region& region, const Brush& brush) { FillSpans(RegionSpans(region), brush); }

void EmfCanvas::FrameRegion(const Region& region, const Brush& brush, int width) {
  FillSpans(RegionFrameSpans(region, width), brush);
}

void EmfCanvas::FillSpans(const std::vector<RectF>& spans, const Brush& brush) {
  // The new brush and the clear pen are written even when there are no spans.
  SetBrush(brush);
  SetPen(Pen{psClear, kBlack, 1});
  for (const RectF& span : spans) {
    // A rectangle drawn with a clear pen fills its box less the right and
    // bottom edge: one pixel more each way covers the run exactly.
    Rectangle({span.left, span.top, span.right + 1, span.bottom + 1});
  }
}

void EmfCanvas::Text(PointF topLeft, const std::string& text) {
  const std::u16string units = Utf16(text);
  const TextExtent size = TextSize(text);
  const RectF box{topLeft.x, topLeft.y, topLeft.x + size.width, topLeft.y + size.height};
  Begin(kExtTextOutW);
  PutBox(box);
  Put32(1);  // GM_COMPATIBLE
  Put32(0);  // exScale
  Put32(0);  // eyScale
  PutInt(topLeft.x);
  PutInt(topLeft.y);
  Put32(static_cast<std::uint32_t>(units.size()));
  // The string starts right after the fixed part of the record, which is 76 bytes in all. That
  // part holds 8 bytes of type and size, 16 of bounds, 12 of mode and scales, 8 of reference
  // point, and 32 for the count, offsets, options and the four values before offDx.
  const std::uint32_t offString = 76;
  // The spacings follow the UTF-16 string padded to four bytes. Three units take 6 bytes, padded
  // to 8, so offDx is 84.
  const std::uint32_t offDx = offString + static_cast<std::uint32_t>((units.size() * 2 + 3) / 4 * 4);
  Put32(offString);
  Put32(0);  // options
  Put32(0);
  Put32(0);
  Put32(0xFFFFFFFF);
  Put32(0xFFFFFFFF);
  Put32(offDx);
  for (const char16_t unit : units) {
    records_ += static_cast<char>(unit & 0xFF);
    records_ += static_cast<char>(unit >> 8);
  }
  while ((records_.size() - recordStart_) % 4 != 0) records_ += '\0';
  // The spacing of each character, so that a reader with another font keeps
  // the text's width.
  const double advance = units.empty() ? 0 : size.width / static_cast<double>(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) PutInt(advance);
  End();
  Grow(box);
}

TextExtent EmfCanvas::TextSize(const std::string& text) const { return measurer_.Measure(font_, text); }

std::string EmfCanvas::Bytes() const {
  // The end record holds its type, a size of 20 bytes, no palette entries, their offset 16, and
  // the record's size again in nSizeLast.
  std::string end;
  auto put = [](std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(end, kEof);
  put(end, 20);
  put(end, 0);   // palette entries
  put(end, 16);  // their offset
  put(end, 20);  // nSizeLast
  constexpr std::uint32_t kHeaderSize = 88;
  // The size of the whole file is the 88 header bytes, the records and the 20 end bytes.
  const auto total = static_cast<std::uint32_t>(kHeaderSize + records_.size() + end.size());
  std::string header;
  put(header, kHeader);
  put(header, kHeaderSize);
  // Bounds: inclusive pixels of what was drawn; frame: the picture in 0.01 mm.
  const RectF bounds = anyBounds_ ? bounds_ : RectF{0, 0, 0, 0};
  put(header, static_cast<std::uint32_t>(Round(bounds.left)));
  put(header, static_cast<std::uint32_t>(Round(bounds.top)));
  put(header, static_cast<std::uint32_t>(Round(bounds.right)));
  put(header, static_cast<std::uint32_t>(Round(bounds.bottom)));
  put(header, 0);
  put(header, 0);
  // Converts pixels to hundredths of a millimetre at 96 per inch, so 800 pixels give 21166.67,
  // rounded to 21167.
  put(header, static_cast<std::uint32_t>(Round(width_ * 2540.0 / 96.0)));
  put(header, static_cast<std::uint32_t>(Round(height_ * 2540.0 / 96.0)));
  put(header, 0x464D4520);  // " EMF"
  put(header, 0x00010000);
  put(header, total);
  put(header, recordCount_ + 2);  // with the header and the end record
  put(header, 4);                 // handles: the metafile, a pen, a brush, a font
  put(header, 0);                 // reserved (16 bits) and no description
  put(header, 0);
  put(header, 0);
  // The reference device: 96 pixels per inch.
  put(header, static_cast<std::uint32_t>(std::max(width_, 1)));
  put(header, static_cast<std::uint32_t>(std::max(height_, 1)));
  // These are the reference device's millimetres, so 800 pixels give 211.67, rounded to 212. Sizes
  // below 1 count as 1.
  put(header, static_cast<std::uint32_t>(Round(std::max(width_, 1) * 25.4 / 96.0)));
  put(header, static_cast<std::uint32_t>(Round(std::max(height_, 1) * 25.4 / 96.0)));
  // Bytes changes nothing, so it may be called again, and later drawing extends the next result.
  return header + records_ + end;
}

}  // namespace tessaly::graphics
