/*
 * Maps the game's scene names to files under the assets folder and registers those that exist,
 * followed by the boot scene.
 */
#include "app/host/GameScenes.h"

#include <filesystem>
#include <memory>

#include "app/host/GameHost.h"
#include "engine/scene/SceneFileSource.h"
#include "state/sceneNames.h"

namespace rickshaw::app {

std::string defaultAssetsDir() {
  return RK_ASSETS_DIR;
}

const std::vector<std::string>& gameSceneNames() {
  // addGameScenes registers in this order, with the splash first.
  static const std::vector<std::string> names = {kSplashScene,   scene::mainmenu,
                                                 scene::city,    scene::highway,
                                                 scene::offroad, scene::multiPlayer};
  return names;
}

std::string gameSceneFile(const std::string& name, const std::string& assetsDir) {
  // Plain joining: "assets" and "city" give "assets/scenes/city.json".
  return assetsDir + "/scenes/" + name + ".json";
}

void addGameScenes(rk::Engine& engine, const std::string& assetsDir) {
  for (const auto& name : gameSceneNames()) {
    const std::string file = gameSceneFile(name, assetsDir);
    // A missing file is passed over in silence, leaving its name out of the engine's list.
    if (std::filesystem::exists(file))
      engine.scenes().add(name, std::make_shared<rk::scene::SceneFileSource>(file));
  }
  host::addBootScene(engine);
}

}  // namespace rickshaw::app
