#pragma once
// The debug log. Lines are kept (tests and the headless runner read them) and echoed to stderr
// at or above a chosen level.

#include <deque>
#include <string>

namespace rk {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  void debug(std::string text) { write(LogLevel::Debug, std::move(text)); }
  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  void write(LogLevel level, std::string text);

  void setEchoLevel(LogLevel level) { echo_ = level; }
  const std::deque<Line>& lines() const { return lines_; }
  bool contains(const std::string& fragment) const;
  void clear() { lines_.clear(); }

 private:
  static constexpr std::size_t kKeep = 4096;
  std::deque<Line> lines_;
  LogLevel echo_ = LogLevel::Warning;
};

}  // namespace rk
