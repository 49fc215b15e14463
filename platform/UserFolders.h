#pragma once
// The player's own folders, by the XDG base-directory rules: a variable counts only when it holds
// an absolute path (a relative one is ignored), else the folder under the home folder.

#include <filesystem>

namespace rk {

// Where the player's data is kept (the progress store, the analytics journal):
// $XDG_DATA_HOME/rickshaw, else ~/.local/share/rickshaw. Without a home folder, a folder in the
// system's temporary folder: the data lasts as long as that does. Not created here.
std::filesystem::path userDataFolder();

// Where the player's settings file is kept: $XDG_CONFIG_HOME/rickshaw, else ~/.config/rickshaw;
// empty when neither is known (the game then runs on its default settings).
std::filesystem::path userConfigFolder();

}  // namespace rk
