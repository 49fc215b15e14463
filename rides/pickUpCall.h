#pragma once
// The phone call that brings the next ride request: the phone rings, the player answers, and seven
// seconds later the driving view is back.

#include <string>

#include "platform/Audio.h"
#include "platform/Component.h"

namespace rickshaw {

class pickUpCall : public rk::Behaviour {
  RK_COMPONENT(pickUpCall)
 public:
  static rk::Ref<pickUpCall> instance;

  // Drawn or not through their renderers; found by tag when the call is answered.
  rk::Ref<rk::SceneObject> driver;        // "driver": drawn except during an answered call
  rk::Ref<rk::SceneObject> secondDriver;  // "driver2": drawn only during an answered call
  rk::Ref<rk::SceneObject> driverPhone;   // "drvPhone": drawn only during an answered call
  rk::Ref<rk::SceneObject> screenPhone;
  rk::Ref<rk::AudioSource> ringSrc;
  rk::Ref<rk::SceneObject> bgImg;
  rk::Ref<rk::SceneObject> text1;
  rk::Ref<rk::SceneObject> text2;
  rk::Ref<rk::SceneObject> followCam;
  std::string nightAudio;

  void onStart() override;
  void startCall();
  void pickCall();
  void activeText2();
  void startRide();
};

}  // namespace rickshaw
