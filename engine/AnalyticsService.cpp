/*
 * Appends each event to a journal file as one JSON object on a line of its own, with its name and
 * the UTC time. A failed write loses the event but is remembered, so that the next line starts
 * cleanly, and is logged only the first time.
 */
#include "platform/AnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/Files.h"
#include "platform/UserFolders.h"

namespace rk {
namespace {

std::string utcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The part below a whole second: 1700000000123 ms gives 123.
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // gmtime returns a shared buffer, so it is copied at once; on null the zeroed fields stay.
  if (const std::tm* t = std::gmtime(&seconds)) utc = *t;
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(millis));
  return text;
}

}  // namespace

std::string analyticsService::defaultPath() {
  return (rk::userDataFolder() / "events.jsonl").string();
}

void analyticsService::logEvent(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path_);
  // The error code is not read: a folder that could not be made shows up as a failed append below.
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // After a line was cut short (a full disk), the next starts on a line of its own: only the cut
  // one is lost, not the next event glued onto it.
  std::string line = cutLine_ ? "\n" : "";
  line += "{\"time\":" + jsonString(utcNow()) + ",\"event\":" + jsonString(name) + "}\n";
  const rk::Appended appended = rk::appendToFile(path_, line);
  if (appended.why.empty()) {
    cutLine_ = false;
    return;
  }
  // When nothing was written the flag keeps its value, so an earlier cut is still remembered.
  if (appended.written > 0) cutLine_ = true;
  if (!warned_) {
    warned_ = true;
    log_.warning("analytics: cannot write the event journal \"" + path_ + "\" (" + appended.why +
                 "); events are not recorded");
  }
}

std::string jsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace rk
