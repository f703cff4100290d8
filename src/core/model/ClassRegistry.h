#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::model {

class TKelDesigner;
class TKelObject;

// A class that can be created by name: what the palette shows on a page and
// what the net file reader creates from an element's "class" attribute.
struct ClassInfo {
  std::string page;
  std::string name;
  std::function<std::unique_ptr<TKelObject>(TKelDesigner&)> create;
};

// The process-wide list of registered classes, in registration order. It is
// the one mutable global of the program: filled once at start-up.
class ClassRegistry {
 public:
  static ClassRegistry& Instance();

  // Appends the class; a class registered before keeps its first entry.
  void Register(std::string page, std::string name, std::function<std::unique_ptr<TKelObject>(TKelDesigner&)> create);
  // The class registered under that name (without regard to case), or nullptr.
  const ClassInfo* Find(std::string_view name) const;
  const std::vector<ClassInfo>& Entries() const { return entries_; }
  // The distinct page names in the order their first class was registered.
  std::vector<std::string> Pages() const;

 private:
  std::vector<ClassInfo> entries_;
};

// Registers every class of the net model in its palette order, once.
void RegisterStandardClasses();

}  // namespace tessaly::model
