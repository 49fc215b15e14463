#pragma once
// Glides a camera toward a viewpoint while the rickshaw stands at a pickup or drop stop.

#include "platform/Component.h"

namespace rickshaw {

class moveCamera : public rk::Behaviour {
  RK_COMPONENT(moveCamera)
 public:
  rk::Ref<rk::SceneObject> destination;
  rk::Ref<rk::SceneObject> followCamera;  // carries the look-at behaviour
  bool isOnce = false;                    // a glide has run since the last reset

  void onFrame() override;
};

}  // namespace rickshaw
