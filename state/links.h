#pragma once
// The game's web links: each address is a setting, opened through the device (http and https
// only, never through a shell).

#include <string_view>

#include "platform/Engine.h"

namespace rickshaw {

// Opens the address under `settingKey`. An address that is missing or not a web address opens
// nothing and leaves a warning naming `what` and the setting. Returns whether it was opened.
bool openLink(rk::Engine& engine, const char* settingKey, std::string_view what);

}  // namespace rickshaw
