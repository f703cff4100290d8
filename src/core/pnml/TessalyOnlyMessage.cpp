/*
 * Joins the names after a fixed prefix, one space before each; an empty list gives an empty
 * string.
 */
#include "pnml/TessalyOnlyMessage.h"

namespace tessaly::pnml {

std::string TessalyOnlyMessage(const std::vector<std::string>& tessalyOnly) {
  if (tessalyOnly.empty()) return {};
  std::string message = "Only Tessaly understands:";
  for (const std::string& name : tessalyOnly) message += " " + name;
  return message;
}

}  // namespace tessaly::pnml
