/*
 * Registers the shipped menu and splash scene files on the level fixture's engine and finds
 * objects in the loaded scene by path. openMenu() comes before menu(), whose instance it checks.
 * Taps and panel queries go through at(), so a wrong path fails the test.
 */
#include "tests/menu/MenuFixture.h"

#include <memory>

#include "engine/scene/SceneFileSource.h"
#include "platform/Ui.h"
#include "state/sceneNames.h"

namespace rktest {

void MenuTest::SetUp() {
  LevelTest::SetUp();
  const std::string scenes = std::string(RK_ASSETS_DIR) + "/scenes/";
  engine.scenes().add(rickshaw::scene::mainmenu,
                      std::make_shared<rk::scene::SceneFileSource>(scenes + "mainmenu.json"));
  engine.scenes().add("splash",
                      std::make_shared<rk::scene::SceneFileSource>(scenes + "splash.json"));
}

void MenuTest::openMenu() {
  play(rickshaw::scene::mainmenu);
  runner.frame();
  ASSERT_TRUE(rickshaw::menuManager::instance);
}

rk::Ref<rk::SceneObject> MenuTest::at(const std::string& path) const {
  auto o = engine.findByPath(path);
  // Reports a missing object but still returns the empty reference, so tap() checks it again
  // before using it.
  EXPECT_TRUE(o) << "no object " << path;
  return o;
}

void MenuTest::tap(const std::string& path) {
  auto o = at(path);
  ASSERT_TRUE(o);
  EXPECT_TRUE(rk::tap(*o)) << "nothing pressed at " << path;
}

std::string MenuTest::panelOnShow() {
  std::string found;
  for (const char* name : {"mainPanel", "modePanel", "envPanel", "envPanel2", "cityLevelsPanel",
                           "highwayLevelsPanel", "offroadLevelsPanel", "multiplayerLevelsPanel",
                           "storePanel", "loadingPanel", "exitPanel", "addCashPanel"}) {
    if (!shownAt(std::string("Canvas/") + name)) continue;
    // A second visible panel replaces the name, so matching one name also proves the other panels
    // hidden.
    found = found.empty() ? name : "several";
  }
  return found;
}

}  // namespace rktest
