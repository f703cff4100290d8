#pragma once

#include <string>
#include <vector>

#include "host/Host.h"

namespace tessaly {

// A host that shows nothing and remembers what it was asked to show; it
// answers every question with `answer`.
class RecordingHost : public Host {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string& text) override { information.push_back(text); }
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }

  std::vector<std::string> errors;
  std::vector<std::string> information;
  std::vector<std::string> questions;
  bool answer = true;
};

}  // namespace tessaly
