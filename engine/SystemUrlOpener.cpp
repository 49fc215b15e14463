#include "engine/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace rk {

void SystemUrlOpener::open(const std::string& url) {
  std::string program = program_;
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    std::fprintf(stderr, "warning: cannot open %s: %s could not be started (%s)\n", url.c_str(),
                 program.c_str(), std::strerror(rc));
    lastPid_ = -1;
    return;
  }
  lastPid_ = pid;
}

}  // namespace rk
