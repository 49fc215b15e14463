#include "app/Events.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace rickshaw::app {

int listEvents(const std::string& path) {
  if (!std::filesystem::exists(path)) {
    std::printf("no events recorded yet (%s)\n", path.c_str());
    return 0;
  }
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "error: cannot read the event journal %s\n", path.c_str());
    return 1;
  }
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (line.empty()) continue;
    const auto event = nlohmann::json::parse(line, nullptr, false);
    if (event.is_discarded() || !event.is_object() || !event.contains("event")) {
      std::fprintf(stderr, "warning: %s line %d is not an event; skipped\n", path.c_str(), lineNo);
      continue;
    }
    const std::string time = event.value("time", "");
    const std::string name = event["event"].is_string() ? event["event"].get<std::string>() : "";
    std::printf("%s  %s\n", time.c_str(), name.c_str());
  }
  return 0;
}

}  // namespace rickshaw::app
