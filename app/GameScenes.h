#pragma once
// The scenes of the game that the executable knows by name: the boot scene, whose only object
// carries the advertising and analytics bridge (it outlives every later scene), and the driving
// scenes read from the scene files under the assets folder.

#include <string>

#include "platform/Engine.h"

namespace rickshaw::app {

// The assets folder of the source tree this executable was built from.
std::string defaultAssetsDir();

// Adds "boot" and the driving scenes "city", "highway", "offroad" and "multiPlayer" (from
// <assetsDir>/scenes/NAME.json) to the engine's scene list.
void addGameScenes(rk::Engine& engine, const std::string& assetsDir = defaultAssetsDir());

}  // namespace rickshaw::app
