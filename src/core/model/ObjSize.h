#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessaly::model {

// The five sizes of places and transitions.
enum TObjSize { osVerySmall, osSmall, osNormal, osLarge, osVeryLarge };

inline constexpr std::string_view kObjSizeNames[] = {"osVerySmall", "osSmall", "osNormal", "osLarge",
                                                     "osVeryLarge"};

inline std::string_view ObjSizeName(TObjSize size) { return kObjSizeNames[size]; }

// The size named, compared without regard to case.
std::optional<TObjSize> ObjSizeFromName(std::string_view name);

// The size at that index. The inspector hands enumerations over as indices;
// anything outside the five sizes is not a size.
inline std::optional<TObjSize> ObjSizeFromIndex(std::int64_t index) {
  if (index < osVerySmall || index > osVeryLarge) return std::nullopt;
  return static_cast<TObjSize>(index);
}

// Diameter of a place of that size, in model units: 10, 20, 30, 40, 50.
inline double ObjSizeDiameter(TObjSize size) { return 10.0 * (static_cast<int>(size) + 1); }

}  // namespace tessaly::model
