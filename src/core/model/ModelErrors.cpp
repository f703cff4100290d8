/*
 * Builds the user-facing naming-error texts and checks a name against the object naming rules,
 * which accept an empty name.
 */
#include "model/ModelErrors.h"

namespace tessaly::model {

std::string InvalidNameMessage(const std::string& name) { return "''" + name + "'' is not a valid component name"; }

std::string DuplicateNameMessage(const std::string& name) { return "A component named " + name + " already exists"; }

bool IsValidObjectName(const std::string& name) {
  if (name.empty()) return true;
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // A name such as "p1" or "_x" passes; "1p" fails on its first character.
  if (!letter(name[0])) return false;
  for (const char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace tessaly::model
