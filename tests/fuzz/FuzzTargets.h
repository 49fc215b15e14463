#pragma once
// The fuzz targets: one entry per reader of outside input, fed one input at a time by libFuzzer
// (the fuzz build) and by the regression driver (the test build), the same code in both. An entry
// never writes outside its own temporary folder and returns 0; a fault shows as a sanitizer
// report, an abort or a hang.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rk::fuzz {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

int sceneFile(const std::uint8_t* data, std::size_t size);         // a scene, the shipped catalog
int catalogFile(const std::uint8_t* data, std::size_t size);       // a catalog, a shipped scene
int playSettingsFile(const std::uint8_t* data, std::size_t size);  // a *.play.json
int scenarioFile(const std::uint8_t* data, std::size_t size);      // a scenario file
int eventJournal(const std::uint8_t* data, std::size_t size);      // the analytics journal
int settingsFile(const std::uint8_t* data, std::size_t size);      // settings.conf
int keyBindingsFile(const std::uint8_t* data, std::size_t size);   // keys.json
int commandLine(const std::uint8_t* data, std::size_t size);       // arguments, NUL-separated

struct Target {
  const char* name;  // the fuzzer is fuzz_<name>; its regressions are in regressions/<name>/
  Entry entry;
};

inline constexpr Target kTargets[] = {
    {"scene", &sceneFile},
    {"catalog", &catalogFile},
    {"play_settings", &playSettingsFile},
    {"scenario", &scenarioFile},
    {"journal", &eventJournal},
    {"settings", &settingsFile},
    {"key_bindings", &keyBindingsFile},
    {"command_line", &commandLine},
};

// The entry of the target named `name`, or null.
inline Entry entryNamed(std::string_view name) {
  for (const auto& t : kTargets)
    if (name == t.name) return t.entry;
  return nullptr;
}

// The input as text.
inline std::string textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace rk::fuzz
