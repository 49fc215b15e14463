/*
 * Turns the analytics journal, one JSON object per line, into a listing of times and event names.
 * The path overload settles whether there is a file to read and hands the open stream to the other
 * overload, which checks and prints line by line. A bad line costs a warning and the listing goes
 * on.
 */
#include "app/Events.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/TextFile.h"

namespace rickshaw::app {

namespace {

// What is wrong with a journal line as an event; empty when it is one.
std::string notAnEvent(const nlohmann::json& event) {
  // The parse runs with exceptions off, so broken JSON arrives here as a discarded value.
  if (event.is_discarded() || !event.is_object() || !event.contains("event"))
    return "is not an event";
  // A missing time is accepted and prints as empty, but {"event":"x","time":5} is refused: reading
  // 5 as a string would throw.
  for (const char* key : {"event", "time"})
    if (event.contains(key) && !event[key].is_string())
      return fmt::format("is not an event: its \"{}\" is {}, not a string", key,
                         event[key].type_name());
  return {};
}

}  // namespace

void listEvents(std::FILE* in, const std::string& shown, std::FILE* out, std::FILE* err) {
  int lineNo = 0;
  std::string line;
  for (rk::LineRead read;
       (read = rk::readLine(in, line, kMaxEventLineBytes)) != rk::LineRead::end;) {
    // Blank and skipped lines count too, so warnings give the line's real place in the file.
    ++lineNo;
    if (read == rk::LineRead::tooLong) {
      std::fprintf(err, "warning: %s line %d is longer than %s; skipped\n", shown.c_str(), lineNo,
                   rk::byteSize(kMaxEventLineBytes).c_str());
      continue;
    }
    if (line.empty()) continue;
    const auto event = nlohmann::json::parse(line, nullptr, false);
    if (const std::string wrong = notAnEvent(event); !wrong.empty()) {
      std::fprintf(err, "warning: %s line %d %s; skipped\n", shown.c_str(), lineNo, wrong.c_str());
      continue;
    }
    const std::string time = event.value("time", "");
    std::fprintf(out, "%s  %s\n", rk::printable(time).c_str(),
                 rk::printable(event["event"].get<std::string>()).c_str());
  }
}

int listEvents(const std::string& path) {
  const std::string shown = rk::printable(path);
  std::error_code ec;
  // A dangling link does not exist by the first test; the second sends it on to the error below.
  if (!std::filesystem::exists(path, ec) && !std::filesystem::is_symlink(path, ec)) {
    std::printf("no events recorded yet (%s)\n", shown.c_str());
    return 0;
  }
  const rk::RegularFile file(path);
  // The stream gets its own duplicate of the descriptor, which fclose closes without touching the
  // one `file` holds.
  std::FILE* in = file.fd() < 0 ? nullptr : ::fdopen(::dup(file.fd()), "r");
  if (!in) {
    std::fprintf(stderr, "error: cannot read the event journal %s: %s\n", shown.c_str(),
                 file.why().c_str());
    return 1;
  }
  listEvents(in, shown, stdout, stderr);
  std::fclose(in);
  return 0;
}

}  // namespace rickshaw::app
