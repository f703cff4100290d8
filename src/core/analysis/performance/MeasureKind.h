#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tessaly::performance {

// The eight measure kinds, in the order the selection dialog offers them.
enum class MeasureKind {
  TokensCount,
  InflowRate,
  StayTime,
  StayingCost,
  OperationRate,
  OperationFreq,
  MacroState,
  MacroStateCost,
};

// The kind as the values list and the listing show it; an item's full name
// is this text followed at once by its object, so the trailing blanks count.
constexpr std::string_view KindText(MeasureKind kind) {
  constexpr std::array<std::string_view, 8> texts = {
      "Average tokens count in ",       "Average inflow rate in ",    "Average token stay time in ",
      "Average token staying cost in ", "Average operation rate of ", "Average operation freq of ",
      "in MacroState probability",      "MarcoState staying cost"};
  return texts[static_cast<std::size_t>(kind)];
}

// The kinds whose object is a macro-state formula rather than a place or a
// transition.
constexpr bool IsMacroStateKind(MeasureKind kind) {
  return kind == MeasureKind::MacroState || kind == MeasureKind::MacroStateCost;
}

// A requested measure: a kind applied to a place, a transition or a
// macro-state formula. Hidden items are inputs of other measures.
struct AnalyzeItem {
  MeasureKind kind = MeasureKind::TokensCount;
  std::string object;
  bool visible = true;
  std::string FullName() const { return std::string(KindText(kind)) + object; }
};

}  // namespace tessaly::performance
