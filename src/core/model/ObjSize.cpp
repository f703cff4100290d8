#include "model/ObjSize.h"

#include "model/KelDesigner.h"

namespace tessaly::model {

std::optional<TObjSize> ObjSizeFromName(std::string_view name) {
  for (int i = 0; i < 5; ++i) {
    if (SameNameIgnoringCase(kObjSizeNames[i], name)) return static_cast<TObjSize>(i);
  }
  return std::nullopt;
}

}  // namespace tessaly::model
