#pragma once
// The scenes of the game that the executable knows by name: the boot scene, whose only object
// carries the advertising and analytics bridge (it outlives every later scene), and the scenes
// read from the scene files under the assets folder: the splash, the main menu and the driving
// scenes.

#include <string>
#include <vector>

#include "platform/Engine.h"

namespace rickshaw::app {

// The assets folder of the source tree this executable was built from.
std::string defaultAssetsDir();

// "splash", "mainmenu", "city", "highway", "offroad" and "multiPlayer".
const std::vector<std::string>& gameSceneNames();
// <assetsDir>/scenes/NAME.json
std::string gameSceneFile(const std::string& name,
                          const std::string& assetsDir = defaultAssetsDir());

// Adds "boot" and the game's scenes (from their files) to the engine's scene list.
void addGameScenes(rk::Engine& engine, const std::string& assetsDir = defaultAssetsDir());

}  // namespace rickshaw::app
