#pragma once
// Appending to a file the game keeps (the analytics journal): the text goes in one write, and a
// path that is not a regular file (a FIFO, a device, a folder) is refused at once, never waited on.

#include <cstddef>
#include <string>
#include <string_view>

namespace rk {

struct Appended {
  std::size_t written = 0;  // bytes that reached the file: less than asked on a full disk
  std::string why;          // set when not all of it did
};

// Appends `text` to `path`, creating the file (not its folder).
Appended appendToFile(const std::string& path, std::string_view text);

}  // namespace rk
