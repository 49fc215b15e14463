#pragma once
// Opens web addresses with the desktop's opener program, started directly (argument vector, no
// shell), so an address can never run a command. Each opener is reaped when it ends.

#include <string>

#include "platform/Device.h"

namespace rk {

class SystemUrlOpener final : public UrlOpener {
 public:
  explicit SystemUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  void open(const std::string& url) override;
  // The process id of the last opener started, or -1 when it could not be started; it is gone
  // from the process table once it has ended and been reaped.
  int lastProcess() const { return lastPid_; }

 private:
  std::string program_;
  int lastPid_ = -1;
};

}  // namespace rk
