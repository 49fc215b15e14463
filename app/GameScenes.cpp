#include "app/GameScenes.h"

#include <memory>

#include "app/host/GameHost.h"
#include "engine/scene/SceneFileSource.h"

namespace rickshaw::app {

std::string defaultAssetsDir() {
  return RK_ASSETS_DIR;
}

void addGameScenes(rk::Engine& engine, const std::string& assetsDir) {
  host::addBootScene(engine);
  engine.scenes().add(
      "city", std::make_shared<rk::scene::SceneFileSource>(assetsDir + "/scenes/city.json"));
}

}  // namespace rickshaw::app
