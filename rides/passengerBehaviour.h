#pragma once
// A passenger waiting at a pickup point: walks to the rickshaw while boarding runs and climbs in,
// but never before five seconds have passed since it appeared.

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Navigation.h"

namespace rickshaw {

class passengerBehaviour : public rk::Behaviour {
  RK_COMPONENT(passengerBehaviour)
 public:
  rk::Ref<rk::ClipAnimation> myAnim;
  rk::Ref<rk::SceneObject> fadeOutImg;
  rk::Ref<rk::NavAgent> agent;
  rk::Ref<rk::SceneObject> destination;  // the spot at the rickshaw, tagged "destination"
  bool isOnce = false;                   // reached the rickshaw
  bool once2 = false;                    // may board

  void onStart() override;
  void onPhysicsStep() override;
  void hideObj();
  void fazool();
  void fadeOut();
};

}  // namespace rickshaw
