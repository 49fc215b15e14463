#pragma once
// A pickup point's volume: the rickshaw is parked on its marker while the two passengers walk over
// and board, then released with the passengers aboard and the ride's drop point shown.

#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rickshaw {

class readyToSit : public rk::Behaviour {
  RK_COMPONENT(readyToSit)
 public:
  static rk::Ref<readyToSit> instance;  // the pickup point that started last

  rk::Ref<rk::SceneObject> myPlayer;
  std::vector<rk::Ref<rk::SceneObject>> walkingPassengers;
  std::vector<rk::Ref<rk::SceneObject>> sittingPassengers;  // "passenger" and "passenger1"
  bool isReached = false;  // the passengers are walking to the rickshaw
  rk::Ref<rk::FollowCamera> followCam;
  rk::Ref<rk::SceneObject> followCamera;
  bool isOnce = false;
  rk::Ref<rk::SceneObject> dropPoint;
  rk::Ref<rk::SceneObject> parkingObj;

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;
  void hideUI();
  void hideCollider();
  void activeSittingPassengers();
  void stopCam();
  rk::Routine sitPlz();

  // Seconds the rickshaw stays parked at a pickup in a scene.
  static double boardingSeconds(const std::string& scene);
};

}  // namespace rickshaw
