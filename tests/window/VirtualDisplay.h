#pragma once
// The virtual display CTest's Xvfb fixture started (tests/window/xvfb.sh), for the window tests.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rktest {

// Points DISPLAY at the fixture's display when the tests run under it.
inline void useFixtureDisplay() {
  const char* file = std::getenv("RK_DISPLAY_FILE");
  if (!file) return;
  std::ifstream in(file);
  std::string display;
  if (in >> display) ::setenv("DISPLAY", display.c_str(), 1);
}

// Key bindings of the test's own, never the user's.
inline std::filesystem::path testKeyBindings() {
  return std::filesystem::temp_directory_path() /
         ("rickshaw-window-test-" + std::to_string(::getpid())) / "keys.json";
}

}  // namespace rktest
