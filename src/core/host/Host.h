#pragma once

#include <string>
#include <vector>

namespace tessaly {

// How core speaks to the user in the middle of an operation: message boxes
// and questions in the editor, standard error in the command line, a
// recording in tests. Errors that end an operation are exceptions instead.
class Host {
 public:
  virtual ~Host() = default;
  // An error box with one OK button.
  virtual void ShowError(const std::string& text) = 0;
  // An information box with one OK button.
  virtual void ShowInformation(const std::string& text) = 0;
  // A confirmation with Yes and No; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
};

// A host that shows nothing and remembers what it was asked to show; it
// answers every question with `answer`. Used by the command line and tests.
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
