#pragma once

#include <stdexcept>
#include <string>

namespace tessaly::model {

// A name that the naming rules refuse; the message is the user-facing text.
class ENameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "''x y'' is not a valid component name"
std::string InvalidNameMessage(const std::string& name);
// "A component named p1 already exists"
std::string DuplicateNameMessage(const std::string& name);

// Whether the name may be given to an object: empty, or a letter or "_"
// followed by letters, digits and "_" (ASCII only).
bool IsValidObjectName(const std::string& name);

}  // namespace tessaly::model

namespace tessaly::model {

// An "object" element of a net file that lacks something its class requires
// (an attribute such as "name" or "size", a child such as "font"). The reader
// skips such an element and reports it after loading.
class EIncompleteElement : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace tessaly::model
