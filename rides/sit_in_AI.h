#pragma once
// The race opponent's pickup point: holds the opponent for three seconds while its passengers
// board.

#include <vector>

#include "platform/Component.h"

namespace rickshaw {

class sit_in_AI : public rk::Behaviour {
  RK_COMPONENT(sit_in_AI)
 public:
  static rk::Ref<sit_in_AI> instance;

  rk::Ref<rk::SceneObject> AI;  // the rickshaw tagged "opponent"
  rk::Ref<rk::SceneObject> parkingObj;
  std::vector<rk::Ref<rk::SceneObject>> passengers;
  bool isReached = false;

  void onStart() override;
  void onTriggerEnter(rk::Collider& other) override;
  void hideCollider();
};

}  // namespace rickshaw
