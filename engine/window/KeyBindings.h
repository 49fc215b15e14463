#pragma once
// The player's key bindings: for each action, the names of the keys that do it ("Up", "W",
// "Space", "F11"). Kept as a file of their own in the user's config folder
// ($XDG_CONFIG_HOME/rickshaw/keys.json, else ~/.config/rickshaw/keys.json); the defaults are
// written there on first use.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace rk::window {

// Actions, in the order the file lists them.
inline constexpr const char* kActions[] = {"throttle", "brake",  "left",  "right", "handbrake",
                                           "back",     "camera", "pause", "horn",  "fullscreen"};

using KeyBindings = std::map<std::string, std::vector<std::string>>;

KeyBindings defaultKeyBindings();

struct BindingsRead {
  KeyBindings bindings;             // the file's, each action it leaves out at its default
  std::vector<std::string> errors;  // a bad file: the defaults are used and the file is kept
  bool wroteDefaults = false;
};

// Reads the file; writes the defaults there when there is none. A file that does not read is
// reported (file and entry) and left as it is.
BindingsRead loadKeyBindings(const std::filesystem::path& file);
std::filesystem::path defaultKeyBindingsPath();

}  // namespace rk::window
