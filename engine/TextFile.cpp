/*
 * Reads and appends to files through POSIX descriptors, and turns their text and sizes into
 * something fit to show a user. Reading goes through an object that opens the path, turns away
 * what is not a regular file and closes the descriptor when it goes out of scope; appending opens
 * and checks its file itself. File errors come back as a short reason in words beside an empty or
 * partial result. The line reader works on a stream its caller has already opened.
 */
#include "engine/TextFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Files.h"

namespace rk {

RegularFile::RegularFile(const std::string& path) {
  // Non-blocking, so that opening a FIFO with no writer returns at once.
  fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) {
    why_ = std::strerror(errno);
    return;
  }
  // The type is asked of the open descriptor, not of the path, so the answer holds for the very
  // file that will be read even if the path is replaced meanwhile.
  struct stat st {};
  if (::fstat(fd_, &st) != 0)
    why_ = std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    why_ = "is a folder, not a file";
  else if (!S_ISREG(st.st_mode))
    why_ = "is not a regular file (a pipe, a device or a socket)";
  if (why_.empty()) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return;
  }
  ::close(fd_);
  fd_ = -1;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> readTextFile(const std::string& path, std::string& why,
                                        std::size_t cap) {
  const RegularFile file(path);
  if (file.fd() < 0) return why = file.why(), std::nullopt;
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.fd(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return why = std::strerror(errno), std::nullopt;
    if (n == 0) return text;
    // Tested before the append, so the text never grows past the cap; a file of exactly `cap`
    // bytes still passes.
    if (text.size() + static_cast<std::size_t>(n) > cap)
      return why = fmt::format("is larger than {}, more than such a file may be", byteSize(cap)),
             std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

LineRead readLine(std::FILE* in, std::string& line, std::size_t cap) {
  line.clear();
  bool tooLong = false;
  for (int c; (c = std::getc(in)) != EOF;) {
    if (c == '\n') return tooLong ? LineRead::tooLong : LineRead::line;
    if (line.size() < cap)
      line.push_back(static_cast<char>(c));
    else
      tooLong = true;
  }
  // The input ended without a newline: what was gathered counts as a last line, and the next call
  // reports the end. A blank line is not mistaken for the end, because its newline returns from
  // inside the loop.
  if (tooLong) return LineRead::tooLong;
  return line.empty() ? LineRead::end : LineRead::line;
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // C1 controls are U+0080 to U+009F: 0xC2 then 0x80 to 0x9F in UTF-8.
    const bool c1 = c == 0xC2 && i + 1 < text.size() &&
                    static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) {
      // Both bytes are consumed but only the second is shown: C2 9B comes out as \x9b.
      out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[++i]));
    } else if (c < 0x20 || c == 0x7F) {
      out += fmt::format("\\x{:02x}", c);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

Appended appendToFile(const std::string& path, std::string_view text) {
  Appended a;
  // Non-blocking, so that a FIFO with no reader fails at once instead of waiting for one.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return a.why = std::strerror(errno), a;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return a.why = "is not a regular file", a;
  }
  // One call: a line is never interleaved with another writer's, and cut only by a full disk.
  const ssize_t n = ::write(fd, text.data(), text.size());
  if (n < 0)
    a.why = std::strerror(errno);
  else
    a.written = static_cast<std::size_t>(n);
  if (n >= 0 && a.written < text.size()) a.why = "the disk is full";
  ::close(fd);
  return a;
}

std::string byteSize(std::size_t bytes) {
  // A larger unit is used only when it divides evenly, so the figure is exact: 1572864 gives 1536
  // KiB, 1500 stays 1500 bytes.
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
    return fmt::format("{} MiB", bytes >> 20);
  if (bytes >= 1024 && bytes % 1024 == 0) return fmt::format("{} KiB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

}  // namespace rk
