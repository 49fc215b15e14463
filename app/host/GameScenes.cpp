#include "app/host/GameScenes.h"

#include <memory>

#include "app/host/GameHost.h"
#include "engine/scene/SceneFileSource.h"

namespace rickshaw::app {

std::string defaultAssetsDir() {
  return RK_ASSETS_DIR;
}

const std::vector<std::string>& gameSceneNames() {
  static const std::vector<std::string> names = {"splash",  "mainmenu", "city",
                                                 "highway", "offroad",  "multiPlayer"};
  return names;
}

std::string gameSceneFile(const std::string& name, const std::string& assetsDir) {
  return assetsDir + "/scenes/" + name + ".json";
}

void addGameScenes(rk::Engine& engine, const std::string& assetsDir) {
  host::addBootScene(engine);
  for (const auto& scene : gameSceneNames())
    engine.scenes().add(
        scene, std::make_shared<rk::scene::SceneFileSource>(gameSceneFile(scene, assetsDir)));
}

}  // namespace rickshaw::app
