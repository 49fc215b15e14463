#pragma once
// The driver's phone-call intro of a driving scene. Its end (`start`) is what lets fuel burn.
// For now only the parts the gameplay controller relies on; the intro itself fills this class in.

#include "platform/Component.h"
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

  void onCreate() override;

  void answerCall();
  void skip();
};

}  // namespace rickshaw
