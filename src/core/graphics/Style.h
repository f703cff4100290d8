#pragma once

#include <cstdint>
#include <string>

namespace tessaly::graphics {

// Colours are 32-bit values 0x00BBGGRR.
using Colour = std::int32_t;

inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kMagenta = 0xFF00FF;

// Sum of 1 bold, 2 italic, 4 underline, 8 strike-out.
enum FontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct Font {
  std::string name = "Arial";
  int size = 10;  // points
  Colour color = kBlack;
  int style = 0;  // FontStyle bits
  bool operator==(const Font&) const = default;
};

// 0 solid, 1 clear, 2 horizontal, 3 vertical, 4 forward diagonal,
// 5 backward diagonal, 6 cross, 7 diagonal cross.
enum BrushStyle : int { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

struct Brush {
  int style = bsSolid;
  Colour color = kWhite;
  bool operator==(const Brush&) const = default;
};

// 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 clear, 6 inside frame.
enum PenStyle : int { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

struct Pen {
  int style = psSolid;
  Colour color = kBlack;
  int width = 1;
  bool operator==(const Pen&) const = default;
};

}  // namespace tessaly::graphics
