/*
 * Loads the player's keys from a JSON file, with built-in defaults to fall back on.
 * loadKeyBindings starts from the defaults, writes them out when there is no file, and otherwise
 * passes the parsed text to read, which lays the file's entries over them. Problems are collected
 * as messages in the result, so the caller gets a usable set of bindings either way.
 */
#include "engine/window/KeyBindings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/TextFile.h"

namespace rk::window {

KeyBindings defaultKeyBindings() {
  return {{"throttle", {"Up", "W"}}, {"brake", {"Down", "S"}}, {"left", {"Left", "A"}},
          {"right", {"Right", "D"}}, {"handbrake", {"Space"}}, {"back", {"Escape"}},
          {"camera", {"C"}},         {"pause", {"P"}},         {"horn", {"H"}},
          {"fullscreen", {"F11"}}};
}

std::filesystem::path defaultKeyBindingsPath() {
  std::filesystem::path base;
  // A variable that is set but empty counts as unset, so the path never starts from an empty base.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::filesystem::path(home) / ".config";
  else
    base = std::filesystem::temp_directory_path();
  return base / "rickshaw" / "keys.json";
}

namespace {

// Ten short lists of key names; a bigger file is not a file of key bindings.
constexpr std::size_t kLargestBindingsFile = 64 * 1024;

// The ordered JSON type keeps the order of kActions in the file, where the map alone would sort by
// name. at() throws for an action without defaults, so kActions and defaultKeyBindings must name
// the same actions.
nlohmann::ordered_json toJson(const KeyBindings& b) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const char* action : kActions) out[action] = b.at(action);
  return out;
}

void read(const nlohmann::json& root, const std::string& file, BindingsRead& out) {
  if (!root.is_object()) {
    out.errors.push_back(file + ": expected an object of actions and their keys");
    return;
  }
  // Works on a copy, so a bad entry found halfway leaves the defaults in out untouched.
  KeyBindings read = out.bindings;
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string where = file + ":/" + it.key();
    if (!read.contains(it.key())) {
      out.errors.push_back(where + ": unknown action \"" + it.key() + "\"");
      continue;
    }
    const auto& keys = it.value();
    bool ok = keys.is_array();
    // An empty list passes and leaves the action with no key; an empty name does not.
    for (const auto& k : keys) ok = ok && k.is_string() && !k.get<std::string>().empty();
    if (!ok) {
      out.errors.push_back(where + ": expected a list of key names, such as [\"Up\", \"W\"]");
      continue;
    }
    read[it.key()] = keys.get<std::vector<std::string>>();
  }
  // All or nothing: one bad entry drops the good ones too, and the defaults stay.
  if (out.errors.empty()) out.bindings = std::move(read);
}

}  // namespace

BindingsRead loadKeyBindings(const std::filesystem::path& file) {
  BindingsRead out{defaultKeyBindings(), {}, false};
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    // The error code is not looked at: a folder that could not be made shows up as a stream that
    // fails to open.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream f(file);
    f << toJson(out.bindings).dump(2) << "\n";
    out.wroteDefaults = static_cast<bool>(f);
    if (!f) out.errors.push_back(file.string() + ": could not write the default key bindings");
    return out;
  }
  // A FIFO or a device in its place would hang the window's start or fill the memory.
  std::string why;
  const auto text = readTextFile(file.string(), why, kLargestBindingsFile);
  if (!text) {
    out.errors.push_back(file.string() + ": cannot be read: " + why);
    return out;
  }
  // With exceptions off, bad JSON comes back as a discarded value instead of a throw.
  const auto root = nlohmann::json::parse(*text, nullptr, false);
  if (root.is_discarded()) {
    out.errors.push_back(file.string() + ": not a JSON file of key bindings");
    return out;
  }
  read(root, file.string(), out);
  return out;
}

}  // namespace rk::window
