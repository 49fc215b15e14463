#pragma once
// The race manager: holds both rickshaws on their start markers behind the start panel while the
// opponent is introduced, starts both engines, and once told the outcome pays the reward, unlocks
// the next race and hands over to the level's victory or failure screens.

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/SceneObject.h"
#include "platform/Ui.h"

namespace rickshaw {

class MultiPlayer_Manager : public rk::Behaviour {
  RK_COMPONENT(MultiPlayer_Manager)
 public:
  // The candidate opponents, by the index drawn.
  static constexpr std::array<const char*, 5> kOpponentNames = {"Julie", "Jack", "Martha", "Clark",
                                                                "Angela"};
  static constexpr int kReward = 500;
  // Winning the highest unlocked race opens the next one while the counter is at most this.
  static constexpr int kUnlockCap = 3;

  static rk::Ref<MultiPlayer_Manager> instance;
  // The opponent has crossed the finish.
  static inline bool isOpponent = false;

  rk::Ref<rk::SceneObject> opponent;  // overwritten at start by the object tagged "opponent"
  std::vector<rk::Ref<rk::SceneObject>> Ai;
  rk::Ref<rk::SceneObject> startPanel;
  rk::Ref<rk::SceneObject> opponentAnim;
  std::vector<rk::Ref<rk::SceneObject>> opponent_to_Active;  // start panel picture per candidate
  std::vector<rk::Ref<rk::SceneObject>> gamePlayImg;         // driving screen picture per candidate
  rk::Ref<rk::Text> opponentName;
  rk::Ref<rk::Text> gamePlayOpponetName;
  rk::Ref<rk::SceneObject> winPanel;
  rk::Ref<rk::SceneObject> losePanel;

  void onCreate() override;
  void onStart() override;

  // "win" or "lose"; any other outcome does nothing.
  void Race_Finished(const std::string& str);

  rk::Routine Opponent_Selected();
  rk::Routine Start_Race();
  rk::Routine Race_Won();
  rk::Routine Active_CompletePanel();
  rk::Routine Race_Lose();
  rk::Routine Active_FailPanel();

 private:
  void placeOn(rk::SceneObject& rickshaw, const char* markerTag);
  void showCandidate(int index);
};

}  // namespace rickshaw
