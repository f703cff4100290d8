#pragma once

#include <string>

namespace tessaly::model {

// The id and name an object had in a PNML file. Writing PNML again gives
// them back unchanged, so that the tool that wrote the file finds its own
// nodes and arcs under their own ids.
struct PnmlIdentity {
  std::string id;
  std::string name;  // as the file wrote it; empty when it had none

  bool operator==(const PnmlIdentity&) const = default;
};

}  // namespace tessaly::model
