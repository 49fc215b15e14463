#pragma once
// The parking slot that ends later levels: the rickshaw is parked, the driver gets out, the camera
// glides to a viewpoint, and the victory display follows three seconds later.

#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rickshaw {

class completeScript : public rk::Behaviour {
  RK_COMPONENT(completeScript)
 public:
  rk::Ref<rk::SceneObject> pointer;
  rk::Ref<rk::SceneObject> myPlayer;
  rk::Ref<rk::FollowCamera> followCam;
  rk::Ref<rk::SceneObject> followCamera;  // carries the look-at behaviour
  bool complete = false;                  // the rickshaw is inside the slot
  rk::Ref<rk::SceneObject> parkingObj;
  std::vector<rk::Ref<rk::SceneObject>> otherDrivers;
  rk::Ref<rk::SceneObject> sittingDriver;
  rk::Ref<rk::SceneObject> walkingDriver;

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;
  void completeFunc();
};

}  // namespace rickshaw
