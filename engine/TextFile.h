#pragma once
// Reading files a user names: only regular files are opened (a FIFO, a device or a folder is
// refused at once instead of hanging or reading without end), no more than a cap is read, and
// what is printed from them cannot drive the terminal.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace rk {

// Scene, catalog, scenario and play settings files: far above the largest shipped scene.
inline constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;  // 64 MiB

// An open regular file, closed with the object; `fd` is -1 and `why` says what is wrong
// ("is a folder, not a file", "No such file or directory", ...) when it could not be opened.
class RegularFile {
 public:
  explicit RegularFile(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  int fd() const { return fd_; }
  const std::string& why() const { return why_; }

 private:
  int fd_ = -1;
  std::string why_;
};

// The whole of a regular file of at most `cap` bytes; nothing, with `why` said, otherwise.
std::optional<std::string> readTextFile(const std::string& path, std::string& why,
                                        std::size_t cap = kMaxTextFileBytes);

// Reads one line of `in` (without its newline) into `line`. A line longer than `cap` is passed
// over to its end and reported as tooLong, so a file with no newline never fills the memory.
enum class LineRead { line, tooLong, end };
LineRead readLine(std::FILE* in, std::string& line, std::size_t cap);

// Text from a file made safe to print on a terminal: control characters (C0, DEL and C1, which
// can rewrite the screen or the title) are shown escaped as \xNN.
std::string printable(std::string_view text);

// "64 MiB", "512 KiB", "300 bytes".
std::string byteSize(std::size_t bytes);

}  // namespace rk
