#pragma once

#include <string>
#include <vector>

#include "host/Host.h"

namespace tessaly {

// A host that shows nothing and remembers what it was asked to show; it
// answers every question with `answer`, and every question that may cancel
// with `threeWayAnswer`.
class RecordingHost : public Host {
 public:
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ShowInformation(const std::string& text) override { information.push_back(text); }
  bool Confirm(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }

  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  Answer AskYesNoCancel(const std::string& text) override {
    questions.push_back(text);
    return threeWayAnswer;
  }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  std::vector<std::string> information;
  std::vector<std::string> questions;
  bool answer = true;
  Answer threeWayAnswer = Answer::No;
};

}  // namespace tessaly
