/*
 * Registers the game's scene files that exist on disk with the engine, in the order of the name
 * list, and adds the boot scene last.
 */
#include "app/GameScenes.h"

#include <filesystem>
#include <memory>

#include "app/host/GameHost.h"
#include "engine/scene/SceneFileSource.h"
#include "state/sceneNames.h"

namespace rickshaw::app {

std::string defaultAssetsDir() {
  return RK_ASSETS_DIR;
}

void addGameScenes(rk::Engine& engine, const std::string& assetsDir) {
  for (const char* name : {kSplashScene, scene::mainmenu, scene::city, scene::highway,
                           scene::offroad, scene::multiPlayer}) {
    const std::string file = assetsDir + "/scenes/" + name + ".json";
    // Checked once, at registration: a file created later is not picked up.
    if (std::filesystem::exists(file))
      engine.scenes().add(name, std::make_shared<rk::scene::SceneFileSource>(file));
  }
  host::addBootScene(engine);
}

}  // namespace rickshaw::app
