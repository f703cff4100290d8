#pragma once

#include <string>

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
  // A warning box with one OK button; hosts without a warning of their own
  // show it as an error.
  virtual void ShowWarning(const std::string& text) { ShowError(text); }
  // A question that may also abandon the command under way; hosts that
  // cannot offer Cancel answer as Confirm does.
  enum class Answer { Yes, No, Cancel };
  virtual Answer AskYesNoCancel(const std::string& text) { return Confirm(text) ? Answer::Yes : Answer::No; }
};

}  // namespace tessaly
