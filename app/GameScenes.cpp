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
  for (const char* scene : {"city", "highway", "offroad", "multiPlayer"})
    engine.scenes().add(scene, std::make_shared<rk::scene::SceneFileSource>(assetsDir + "/scenes/" +
                                                                            scene + ".json"));
}

}  // namespace rickshaw::app
