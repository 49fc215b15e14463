#include "app/GameScenes.h"

#include <memory>

#include "engine/scene/SceneFileSource.h"
#include "services/AdsManager.h"

namespace rickshaw::app {

std::string defaultAssetsDir() {
  return RK_ASSETS_DIR;
}

void addGameScenes(rk::Engine& engine, const std::string& assetsDir) {
  engine.scenes().add(
      "boot", [](rk::Engine& e) { e.createObject("AdsManager").addComponent<AdsManager>(); });
  for (const char* scene : {"city", "highway", "offroad"})
    engine.scenes().add(scene, std::make_shared<rk::scene::SceneFileSource>(assetsDir + "/scenes/" +
                                                                            scene + ".json"));
}

}  // namespace rickshaw::app
