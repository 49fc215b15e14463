#pragma once
// The scenes of the game that the executable knows by name. The first in the list is the splash
// scene, where the application starts: it carries the advertising and analytics bridge (which
// outlives every later scene), the push set-up and the consent. Then the main menu and the driving
// scenes whose files are there; a name without a scene file is refused when it is loaded, and
// the scene that asked keeps running. Last, "boot": only the bridge, for runs and tests that go
// straight to a driving scene.

#include <string>

#include "platform/Engine.h"

namespace rickshaw::app {

// The assets folder of the source tree this executable was built from.
std::string defaultAssetsDir();

// The first scene of the application.
inline constexpr char kSplashScene[] = "splash";

// Adds "splash", "mainmenu", the driving scenes found under <assetsDir>/scenes/ and "boot" to the
// engine's scene list.
void addGameScenes(rk::Engine& engine, const std::string& assetsDir = defaultAssetsDir());

}  // namespace rickshaw::app
