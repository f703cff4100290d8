#pragma once

// PNML ids and names may hold any character; a Tessaly object name is a
// letter or underscore followed by letters, digits and underscores, so that a
// formula can say NAME_TOKENS. Names are unique without regard to case.

#include <set>
#include <string>
#include <string_view>

namespace tessaly::pnml {

class ObjectNamer {
 public:
  // The wanted text made valid (every other character becomes '_', a leading
  // digit gets a '_' before it) and, when taken, suffixed "_2", "_3" ...
  std::string NameFor(std::string_view wanted);

 private:
  std::set<std::string> taken_;  // folded to lower case
};

}  // namespace tessaly::pnml
