/*
 * Finds a size by comparing its name, ignoring case, against the five names listed in enum order.
 */
#include "model/ObjSize.h"

#include "text/CaseFolding.h"

namespace tessaly::model {

std::optional<TObjSize> ObjSizeFromName(std::string_view name) {
  for (int i = 0; i < 5; ++i) {
    if (text::EqualIgnoringCase(kObjSizeNames[i], name)) return static_cast<TObjSize>(i);
  }
  return std::nullopt;
}

}  // namespace tessaly::model
