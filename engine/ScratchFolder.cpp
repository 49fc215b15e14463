/*
 * Makes a temporary folder in the constructor and deletes it in the destructor. A failure is not
 * thrown: path_ stays empty, and error_ holds the reason.
 */
#include "engine/ScratchFolder.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace rk {

ScratchFolder::ScratchFolder(const std::string& tag) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  const char* set = std::getenv("TMPDIR");
  const std::string named = set && *set ? fmt::format("{} (TMPDIR)", set) : "/tmp";
  if (ec) {
    error_ = fmt::format(
        "the temporary folder {} is missing or not a folder; set TMPDIR to a "
        "writable folder",
        named);
    return;
  }
  // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
  std::string pattern = (temp / fmt::format("rickshaw-{}-XXXXXX", tag)).string();
  if (!::mkdtemp(pattern.data())) {
    error_ = fmt::format(
        "cannot make a folder in the temporary folder {}: {}; set TMPDIR to a "
        "writable folder",
        named, std::strerror(errno));
    return;
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  // With an error code, a failed removal is dropped, not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace rk
