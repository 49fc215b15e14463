#pragma once
// The settings a player can set in the settings file of their config folder (settings.conf): the
// game's web links and the push identifiers.

#include <vector>

#include "engine/SettingsFile.h"

namespace rickshaw::app {

// Every key of the settings file, with its meaning and default.
const std::vector<rk::SettingSpec>& userSettingSpecs();

// Reads the user's settings file (writing the defaults on first use) into the settings every engine
// starts with. A bad file is reported on stderr, with its line and key, and the defaults are used.
void readUserSettings();

}  // namespace rickshaw::app
