#pragma once
// Stand-ins for the game's behaviours that scene contracts name, with the fields the contracts
// read, so that contract checks can be exercised before the game's own classes exist. Only this
// test program links them.

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace rktest {

class gameplay final : public rk::Behaviour {
  RK_COMPONENT(gameplay)
 public:
  std::vector<rk::Ref<rk::SceneObject>> players, directionArrow, levels;
  std::vector<std::string> musicClips;
  rk::Ref<rk::Animator> gamePlayAnimator;
  rk::Ref<rk::Image> fuelImg;
  float burnRate = 0.01f;
};

class MultiPlayer_Manager final : public rk::Behaviour {
  RK_COMPONENT(MultiPlayer_Manager)
 public:
  std::vector<rk::Ref<rk::SceneObject>> opponent_to_Active, gamePlayImg;
};

class win_lose_checker final : public rk::Behaviour {
  RK_COMPONENT(win_lose_checker)
};

class menuManager final : public rk::Behaviour {
  RK_COMPONENT(menuManager)
 public:
  std::vector<std::string> calls;
  void selectLevel(int i) { calls.push_back("selectLevel " + std::to_string(i)); }
  void SelectHighwayLevel(int i) { calls.push_back("SelectHighwayLevel " + std::to_string(i)); }
  void selectOffroadLevel(int i) { calls.push_back("selectOffroadLevel " + std::to_string(i)); }
  void selectMultiPlayerLevel(int i) {
    calls.push_back("selectMultiPlayerLevel " + std::to_string(i));
  }
  void hidePanels() { calls.push_back("hidePanels"); }
};

class drawPath final : public rk::Behaviour {
  RK_COMPONENT(drawPath)
 public:
  std::vector<rk::Ref<rk::SceneObject>> checkpoints;
};

class readyToSit final : public rk::Behaviour {
  RK_COMPONENT(readyToSit)
};

class distanceCalculator final : public rk::Behaviour {
  RK_COMPONENT(distanceCalculator)
};

// The four level lists share their one field.
#define RK_STANDIN_LEVEL_LIST(Cls)                \
  class Cls final : public rk::Behaviour {        \
    RK_COMPONENT(Cls)                             \
   public:                                        \
    std::vector<rk::Ref<rk::SceneObject>> levels; \
  };
RK_STANDIN_LEVEL_LIST(levelSelection)
RK_STANDIN_LEVEL_LIST(highwayLevelSelection)
RK_STANDIN_LEVEL_LIST(offroadLevelSelection)
RK_STANDIN_LEVEL_LIST(multiPlayerLevelSelection)
#undef RK_STANDIN_LEVEL_LIST

}  // namespace rktest
