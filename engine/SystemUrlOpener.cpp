#include "engine/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "engine/TextFile.h"

extern char** environ;

namespace rk {

namespace {

// An address is echoed in a warning up to this long; a longer one would flood the terminal.
constexpr std::size_t kShownUrlBytes = 200;

std::string shownUrl(const std::string& url) {
  if (url.size() <= kShownUrlBytes) return printable(url);
  return printable(url.substr(0, kShownUrlBytes)) + "… (" + std::to_string(url.size()) +
         " characters)";
}

}  // namespace

void SystemUrlOpener::open(const std::string& url) {
  std::string program = program_;
  std::string arg = url;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    std::fprintf(stderr, "warning: cannot open %s: %s could not be started (%s)\n",
                 shownUrl(url).c_str(), printable(program).c_str(), std::strerror(rc));
    lastPid_ = -1;
    return;
  }
  lastPid_ = pid;
  // The opener hands the address to the browser and ends; reaped at once so that it does not
  // stay behind as a zombie until the game exits.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace rk
