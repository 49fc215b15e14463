#pragma once
// A passenger waiting for the race opponent: walks to it while its pickup runs and sits down.

#include <string>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Navigation.h"

namespace rickshaw {

class AI_Passenger : public rk::Behaviour {
  RK_COMPONENT(AI_Passenger)
 public:
  static constexpr char kSeatedClip[] = "sitting";

  rk::Ref<rk::ClipAnimation> myAnim;
  rk::Ref<rk::NavAgent> agent;
  rk::Ref<rk::SceneObject> destination;
  bool isOnce = false;
  bool once2 = false;

  void onStart() override;
  void onPhysicsStep() override;
  void fazool();
};

}  // namespace rickshaw
