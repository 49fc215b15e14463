/*
 * Chooses a material once, when the figure starts, and puts it on the renderers. Static functions
 * map the level, or the selected rickshaw, to an index, and the start methods use that index in
 * the material list, so the list's order must match the mapping.
 */
#include "rides/changePassengerTexture.h"

#include "platform/Engine.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/sceneNames.h"
#include "state/storedKeys.h"

namespace rickshaw {

RK_DESCRIBE(changePassengerTexture, t) {
  t.field("m_material", &changePassengerTexture::m_material);
}
RK_DESCRIBE(changeTexture, t) {
  t.field("m_material", &changeTexture::m_material);
  t.field("player", &changeTexture::player);
  t.field("isDriver", &changeTexture::isDriver);
}

int changePassengerTexture::materialIndex(const std::string& scene) {
  // The highway reads the city slots too.
  const int level = menuManager::levelNum;
  if (scene == scene::city || scene == scene::highway) {
    if (menuManager::freeMode) return -1;
    // Levels rotate through three looks: 0, 3, 6 and 9 take the first, 1, 4 and 7 the second, and
    // the rest, such as 2, 5 and 8, the third.
    if (level == 0 || level == 3 || level == 6 || level == 9) return 0;
    if (level == 1 || level == 4 || level == 7) return 1;
    return 2;
  }
  const int offroad = menuManager::offroadLevelNum;
  if (offroad == 0 || level == 3) return 0;
  if (offroad == 1 || level == 4) return 1;
  if (offroad == 2) return 2;
  return -1;
}

void changePassengerTexture::onStart() {
  const int i = materialIndex(engine().sceneName());
  // This must come before the cast below: -1 would become a huge index and at() would throw.
  if (i < 0) return;
  for (auto& r : object().getComponents<rk::Renderer>())
    if (r->kind == rk::Renderer::Kind::SkinnedMesh)
      r->material = m_material.at(static_cast<std::size_t>(i));
}

int changeTexture::materialIndex(bool isDriver, int levelNum, int currentPlayer) {
  if (isDriver) {
    // Levels up to 2 give 0, 3 and 4 give 1, 5 and 6 give 2, and 7 upward gives 3.
    if (levelNum <= 2) return 0;
    if (levelNum <= 4) return 1;
    if (levelNum <= 6) return 2;
    return 3;
  }
  if (currentPlayer == 2) return 1;
  if (currentPlayer == 3) return 2;
  return 0;  // rickshaw 1 and every other value
}

void changeTexture::onStart() {
  const int i = materialIndex(isDriver, menuManager::levelNum, selectedRickshaw(engine().store()));
  // at() throws if the list is shorter than the mapping needs.
  player->material = m_material.at(static_cast<std::size_t>(i));
}

}  // namespace rickshaw
