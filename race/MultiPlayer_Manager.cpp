/*
 * Runs a race from introduction to result as a chain of routines, each starting the next. At the
 * start both rickshaws are stopped and placed on their markers; Opponent_Selected then reveals a
 * random candidate, and Start_Race removes the panel and starts the engines. Race_Finished takes
 * the outcome from its caller and begins the win or lose chain, which ends in the level's own
 * screen. The level is reached through gameplay::instace, which must be set before onStart runs.
 */
#include "race/MultiPlayer_Manager.h"

#include "level/gameplay.h"
#include "platform/Engine.h"
#include "platform/Vehicle.h"
#include "state/menuManager.h"
#include "state/progress.h"
#include "state/storedKeys.h"

namespace rickshaw {

rk::Ref<MultiPlayer_Manager> MultiPlayer_Manager::instance;

RK_DESCRIBE(MultiPlayer_Manager, t) {
  t.field("opponent", &MultiPlayer_Manager::opponent);
  t.field("Ai", &MultiPlayer_Manager::Ai);
  t.field("startPanel", &MultiPlayer_Manager::startPanel);
  t.field("opponentAnim", &MultiPlayer_Manager::opponentAnim);
  t.field("opponent_to_Active", &MultiPlayer_Manager::opponent_to_Active);
  t.field("gamePlayImg", &MultiPlayer_Manager::gamePlayImg);
  t.field("opponentName", &MultiPlayer_Manager::opponentName);
  t.field("gamePlayOpponetName", &MultiPlayer_Manager::gamePlayOpponetName);
  t.field("winPanel", &MultiPlayer_Manager::winPanel);
  t.field("losePanel", &MultiPlayer_Manager::losePanel);
}

namespace {

void setShown(const rk::Ref<rk::SceneObject>& o, bool shown) {
  if (o) o->setActive(shown);
}

void setText(const rk::Ref<rk::Text>& label, const char* text) {
  if (label) label->text = text;
}

}  // namespace

void MultiPlayer_Manager::onCreate() {
  if (Ai.empty()) return;
  const int pick = engine().random().range(0, static_cast<int>(Ai.size()));
  setShown(Ai[static_cast<std::size_t>(pick)], true);
}

void MultiPlayer_Manager::onStart() {
  instance = this;
  // The flag is static and outlives this object, so a value left by an earlier race is cleared
  // here.
  isOpponent = false;
  setShown(startPanel, true);
  // The tag lookup replaces whatever the scene file set; when it finds nothing, the race is set up
  // without an opponent.
  opponent = engine().findWithTag("opponent");
  if (opponent)
    if (auto vehicle = opponent->getComponent<rk::VehicleController>())
      vehicle->engineRunning = false;
  gameplay& level = *gameplay::instace;
  level.engineOff();
  const int c = selectedRickshaw(engine().store());
  placeOn(*level.players.at(static_cast<std::size_t>(c)), "start");
  if (opponent) placeOn(*opponent, "AI_pos");
  startRoutine(Opponent_Selected());
}

void MultiPlayer_Manager::placeOn(rk::SceneObject& rickshaw, const char* markerTag) {
  auto marker = engine().findWithTag(markerTag);
  if (!marker) return;
  rickshaw.transform().setPosition(marker->transform().position());
  rickshaw.transform().setEulerAngles(marker->transform().localEulerAngles());
}

// The index must lie within kOpponentNames, whose lookup is unchecked. The picture lists may be
// shorter: index 4 with three pictures in each changes only the names.
void MultiPlayer_Manager::showCandidate(int index) {
  const auto i = static_cast<std::size_t>(index);
  if (i < opponent_to_Active.size()) setShown(opponent_to_Active[i], true);
  if (i < gamePlayImg.size()) setShown(gamePlayImg[i], true);
  setText(opponentName, kOpponentNames[i]);
  setText(gamePlayOpponetName, kOpponentNames[i]);
}

rk::Routine MultiPlayer_Manager::Opponent_Selected() {
  co_await rk::waitRealSeconds(1.35);
  setShown(opponentAnim, false);
  showCandidate(engine().random().range(0, static_cast<int>(kOpponentNames.size())));
  startRoutine(Start_Race());
}

rk::Routine MultiPlayer_Manager::Start_Race() {
  co_await rk::waitRealSeconds(1.5);
  setShown(startPanel, false);
  // With the earlier waits, the engines start about 6.85 seconds after onStart (1.35 + 1.5 + 4).
  co_await rk::waitRealSeconds(4);
  gameplay& level = *gameplay::instace;
  setShown(level.gamePlayPanel, true);
  if (opponent)
    if (auto vehicle = opponent->getComponent<rk::VehicleController>())
      vehicle->engineRunning = true;
  if (level.myPlayer) level.myPlayer->engineRunning = true;
}

// Earlier outcomes are not remembered, so the caller reports once: a second "win" would pay
// kReward again.
void MultiPlayer_Manager::Race_Finished(const std::string& str) {
  if (str == "win") {
    startRoutine(Race_Won());
    engine().log().info("win");
  } else if (str == "lose") {
    engine().log().info("lose");
    startRoutine(Race_Lose());
  }
}

rk::Routine MultiPlayer_Manager::Race_Won() {
  co_await rk::waitSeconds(3);
  rk::KeyValueStore& store = engine().store();
  addCash(store, kReward);
  unlockNextLevel(store, key::multiPlayerLevels, kUnlockCap, menuManager::multiPlayerLevelNum);
  setShown(winPanel, true);
  startRoutine(Active_CompletePanel());
}

rk::Routine MultiPlayer_Manager::Active_CompletePanel() {
  co_await rk::waitRealSeconds(3);
  gameplay::instace->showVictory();
  setShown(winPanel, false);
}

rk::Routine MultiPlayer_Manager::Race_Lose() {
  co_await rk::waitSeconds(3);
  engine().time().setTimeScale(0);
  setShown(losePanel, true);
  startRoutine(Active_FailPanel());
}

rk::Routine MultiPlayer_Manager::Active_FailPanel() {
  // Race_Lose has set the time scale to 0, so this wait counts real time; one in game time would
  // never end.
  co_await rk::waitRealSeconds(3);
  gameplay::instace->failed();
  setShown(losePanel, false);
}

}  // namespace rickshaw
