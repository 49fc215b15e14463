#pragma once
// A race scene built in code on the level fixture: the race manager with its start, win and lose
// panels and five candidates' pictures, both riders with their standings badges, the start
// markers, a chain of checkpoints, the finish volume and the ranking. Bodies "enter" volumes by
// calling the volumes' hooks, as the physics would.

#include <string>
#include <vector>

#include "platform/Physics.h"
#include "race/MultiPlayer_Manager.h"
#include "race/PositionManger.h"
#include "race/RenameChildSp.h"
#include "race/ShowPosition.h"
#include "race/win_lose_checker.h"
#include "tests/level/LevelFixture.h"

namespace rktest {

class RaceTest : public LevelTest {
 public:
  static constexpr int kCheckpoints = 40;  // on every race level of the fixture

 protected:
  void SetUp() override;
  // Loads "multiPlayer" at race level `raceLevel` and runs its building frame.
  void startRace(int raceLevel = 0);

  rickshaw::MultiPlayer_Manager& manager();
  rickshaw::win_lose_checker& finish();
  rk::SceneObject& opponent() { return *engine.findWithTag("opponent"); }
  rickshaw::ShowPosition& playerRider();
  rickshaw::ShowPosition& opponentRider();
  rk::SceneObject& checkpoint(int number);
  rk::Collider& playerBody();
  rk::Collider& opponentBody();
  // The rider's body enters the checkpoint with this name (an existing one, or a stray volume).
  void enterCheckpoint(rickshaw::ShowPosition& rider, const std::string& name);
  void playerCrosses() { finish().onTriggerEnter(playerBody()); }
  void opponentCrosses() { finish().onTriggerEnter(opponentBody()); }
  rk::VehicleController& playerVehicle() { return *level().myPlayer; }
  rk::VehicleController& opponentVehicle() {
    return *opponent().getComponent<rk::VehicleController>();
  }
  // The candidate pictures shown on the start panel, by index.
  std::vector<int> shownCandidates();
  rk::SceneObject& ui(const std::string& path) { return *engine.findByPath(path); }
};

}  // namespace rktest
