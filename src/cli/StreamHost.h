#pragma once

#include <ostream>
#include <string>

#include "host/Host.h"

namespace tessaly::cli {

// The command line has no message boxes: whatever the net model would show
// goes to stderr, and no question is ever answered with Yes.
class StreamHost : public Host {
 public:
  explicit StreamHost(std::ostream& err) : err_(err) {}
  void ShowError(const std::string& text) override { err_ << text << "\n"; }
  void ShowInformation(const std::string& text) override { err_ << text << "\n"; }
  bool Confirm(const std::string& text) override {
    err_ << text << " (answered No)\n";
    return false;
  }

 private:
  std::ostream& err_;
};

}  // namespace tessaly::cli
