#pragma once
// The analytics service behind the bridge's LogEvent: a local journal. Each event is appended to
// a JSON Lines file as {"time":"<UTC, ISO 8601>","event":"<name>"}, one event a line, each
// line in one write. A journal that is not a regular file (a FIFO) is not written to.

#include <string>
#include <string_view>

#include "platform/Log.h"

namespace rk {

class analyticsService {
 public:
  // `log` receives a warning when the journal cannot be written (once, not per event).
  analyticsService(std::string path, rk::Log& log) : path_(std::move(path)), log_(log) {}

  // events.jsonl in the user's data folder (platform/UserFolders.h), beside the progress store.
  static std::string defaultPath();

  void logEvent(std::string_view name);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  rk::Log& log_;
  bool warned_ = false;
  bool cutLine_ = false;  // the last line reached the journal only in part
};

// The JSON form of a text, quotes included.
std::string jsonString(std::string_view text);

}  // namespace rk
