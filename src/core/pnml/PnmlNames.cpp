#include "pnml/PnmlNames.h"

#include <cctype>

namespace tessaly::pnml {
namespace {

bool IsNameLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsNameChar(char c) { return IsNameLetter(c) || std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

std::string ValidName(std::string_view wanted) {
  std::string name;
  for (const char c : wanted) name += (c >= 0 && IsNameChar(c)) ? c : '_';
  if (name.empty() || !IsNameLetter(name[0])) name.insert(name.begin(), '_');
  return name;
}

}  // namespace

std::string ObjectNamer::NameFor(std::string_view wanted) {
  const std::string base = ValidName(wanted);
  std::string name = base;
  for (int suffix = 2; taken_.count(Folded(name)) != 0; ++suffix) name = base + "_" + std::to_string(suffix);
  taken_.insert(Folded(name));
  return name;
}

}  // namespace tessaly::pnml
