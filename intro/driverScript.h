#pragma once
// The driver's phone-call intro of a driving scene. Its end (`start`) is what lets fuel burn.

#include "platform/Animation.h"
#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Navigation.h"
#include "platform/Ref.h"

namespace rickshaw {

class driverScript : public rk::Behaviour {
  RK_COMPONENT(driverScript)
 public:
  // The intro of the current scene.
  static rk::Ref<driverScript> instance;
  // Set when the intro has ended. Class-wide because the intro destroys its own object when it
  // ends, and the controller keeps reading the flag for the rest of the scene.
  static inline bool start = false;

  rk::Ref<rk::Animator> myAnim;  // "state": 0 at the ring, 1 walking, 2 phone out, 5 on the call
  rk::Vec3 destination{0, 0, 0};
  rk::Vec3 destination2{0, 0, 0};
  rk::Ref<rk::NavAgent> agent;
  rk::Ref<rk::SceneObject> cellPhone;
  rk::Ref<rk::SceneObject> phoneLight;
  bool isOnce = false;  // a walk is under way and its arrival not handled yet
  bool routineStarted = false;
  rk::Ref<rk::SceneObject> cam;
  rk::Ref<rk::SceneObject> fuelPoint;
  rk::Ref<rk::SceneObject> bgImg;
  rk::Ref<rk::SceneObject> text1;
  rk::Ref<rk::SceneObject> text2;
  rk::Ref<rk::AudioSource> ringSource;
  rk::Ref<rk::SceneObject> cam2;
  rk::Ref<rk::SceneObject> sittingDriver;
  rk::Ref<rk::SceneObject> screenPhone;
  rk::Ref<rk::SceneObject> hand;
  rk::RoutineHandle co;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

  void answerCall();
  void skip();
  void checkPhone();
  void checkPhone2();
  void checkPhone3();
  void activeSellPhone();
  void lightOff();
  void activeText2();
  void phoneRing();
  rk::Routine startGamePlay();

 private:
  void walkTo(rk::Vec3 target);
  void setState(int state);
  void endIntro();
};

}  // namespace rickshaw
