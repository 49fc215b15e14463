#pragma once
// A drop point's volume: the rickshaw is parked while the passengers get out and walk away; seven
// seconds later it is released and the level goes on (victory, parking, or the next request).

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Vehicle.h"

namespace rickshaw {

class readyToGo : public rk::Behaviour {
  RK_COMPONENT(readyToGo)
 public:
  static rk::Ref<readyToGo> instance;  // the drop point that started last
  static constexpr char kPark[] = "Now go and park the rickshaw at your parking slot.";

  rk::Ref<rk::SceneObject> myPlayer;
  rk::Ref<rk::FollowCamera> followCam;
  rk::Ref<rk::SceneObject> followCamera;
  bool isOnce = false;
  std::vector<rk::Ref<rk::SceneObject>> walkingPassengers;  // the two figures that get out
  std::vector<rk::Ref<rk::SceneObject>> sittingPassengers;  // "passenger" and "passenger1"
  bool reached = false;
  rk::Ref<rk::SceneObject> completePoint;  // the next pickup point, or the parking point
  rk::Ref<rk::SceneObject> parkingObj;
  bool isLast = false;  // the level's last ride

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;
  void hideUI();
  void activeOther();
  void hideOther();
  void hideCollider();
  void showDescription();

  enum class Outcome { Victory, Park, NextRequest, RouteOnly };
  // How the level goes on after a drop-off, by the scene, the ride and the selection.
  static Outcome outcome(const std::string& scene, bool isLast);

 private:
  void goOn(Outcome how);
};

}  // namespace rickshaw
