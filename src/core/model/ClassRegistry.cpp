/*
 * Holds one function-local static list of creatable classes: Register appends unless Find already
 * knows the name, and Find compares names without regard to case and returns the first match.
 * Pages derives the distinct page names from the entries in their order.
 */
#include "model/ClassRegistry.h"

#include <algorithm>

#include "model/KelDesigner.h"
#include "text/CaseFolding.h"

namespace tessaly::model {

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

void ClassRegistry::Register(std::string page, std::string name,
                             std::function<std::unique_ptr<TKelObject>(TKelDesigner&)> create) {
  if (Find(name) != nullptr) return;
  entries_.push_back({std::move(page), std::move(name), std::move(create)});
}

const ClassInfo* ClassRegistry::Find(std::string_view name) const {
  for (const ClassInfo& info : entries_) {
    if (text::EqualIgnoringCase(info.name, name)) return &info;
  }
  return nullptr;
}

std::vector<std::string> ClassRegistry::Pages() const {
  std::vector<std::string> pages;
  for (const ClassInfo& info : entries_) {
    if (std::find(pages.begin(), pages.end(), info.page) == pages.end()) pages.push_back(info.page);
  }
  return pages;
}

}  // namespace tessaly::model
