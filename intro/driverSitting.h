#pragma once
// The driver walks to the rickshaw and sits down; 2.5 seconds after he arrives the drivable
// rickshaw takes the parked copy's place and the first tip is shown.

#include <string>
#include <vector>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Navigation.h"

namespace rickshaw {

class driverSitting : public rk::Behaviour {
  RK_COMPONENT(driverSitting)
 public:
  static constexpr char kFollowTheMap[] =
      "Follow the map and pick the passengers from their location.";
  static constexpr char kFuelFirst[] =
      "First go to fuel pump to fill the fuel then pick the passengers from their location.";

  rk::Ref<rk::SceneObject> skipBtn;
  rk::Ref<rk::NavAgent> agent;
  rk::Vec3 goal{0, 0, 0};
  rk::Ref<rk::Animator> myAnim;  // "state": 1 walking, 3 getting in and sitting
  bool isOnce = false;
  std::vector<rk::Ref<rk::SceneObject>> players;
  std::vector<rk::Ref<rk::SceneObject>> extraAuto;  // entry 0 also marks where the rickshaw goes
  rk::Ref<rk::SceneObject> drivers;
  rk::Ref<rk::SceneObject> cam;
  rk::Ref<rk::SceneObject> followCam;

  void onStart() override;
  void onFrame() override;
  void showDriver();
  void startGame();

  // The tip of the hand-over for a scene and the chosen levels: the levels that start with a full
  // tank follow the map, the others go to the pump first.
  static const char* firstTip(const std::string& scene);
};

}  // namespace rickshaw
