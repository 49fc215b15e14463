#include "tests/scene/StandIns.h"

namespace rktest {

RK_DESCRIBE(gameplay, t) {
  t.field("players", &gameplay::players);
  t.field("directionArrow", &gameplay::directionArrow);
  t.field("levels", &gameplay::levels);
  // The asset kind marks these strings as names of audio clips, such as "music0" in the catalog.
  t.field("musicClips", &gameplay::musicClips, rk::AssetKind::AudioClips);
  t.field("gamePlayAnimator", &gameplay::gamePlayAnimator);
  t.field("fuelImg", &gameplay::fuelImg);
  t.field("burnRate", &gameplay::burnRate);
}
RK_DESCRIBE(MultiPlayer_Manager, t) {
  t.field("opponent_to_Active", &MultiPlayer_Manager::opponent_to_Active);
  t.field("gamePlayImg", &MultiPlayer_Manager::gamePlayImg);
}
RK_DESCRIBE(win_lose_checker, t) {}
// The record of calls is left out on purpose of the description, so it is neither read from files
// nor compared after a round trip.
RK_DESCRIBE(menuManager, t) {
  t.step("selectLevel", &menuManager::selectLevel);
  t.step("SelectHighwayLevel", &menuManager::SelectHighwayLevel);
  t.step("selectOffroadLevel", &menuManager::selectOffroadLevel);
  t.step("selectMultiPlayerLevel", &menuManager::selectMultiPlayerLevel);
  t.step("hidePanels", &menuManager::hidePanels);
}
RK_DESCRIBE(drawPath, t) {
  t.field("checkpoints", &drawPath::checkpoints);
}
RK_DESCRIBE(readyToSit, t) {}
RK_DESCRIBE(distanceCalculator, t) {}
RK_DESCRIBE(levelSelection, t) {
  t.field("levels", &levelSelection::levels);
}
RK_DESCRIBE(highwayLevelSelection, t) {
  t.field("levels", &highwayLevelSelection::levels);
}
RK_DESCRIBE(offroadLevelSelection, t) {
  t.field("levels", &offroadLevelSelection::levels);
}
RK_DESCRIBE(multiPlayerLevelSelection, t) {
  t.field("levels", &multiPlayerLevelSelection::levels);
}

}  // namespace rktest
