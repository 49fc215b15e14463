#pragma once
// Opens web addresses with the desktop's opener program, started directly (argument vector, no
// shell), so an address can never run a command.

#include <string>

#include "platform/Device.h"

namespace rk {

class SystemUrlOpener final : public UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  void open(const std::string& url) override;
  // The process id of the last opener started, or -1 when it could not be started.
  int lastProcess() const { return lastPid_; }

 private:
  std::string program_;
  int lastPid_ = -1;
};

}  // namespace rk
