#pragma once
// A gate that opens for anything that comes into its volume and closes 3 s after each exit.

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class openGate : public rk::Behaviour {
  RK_COMPONENT(openGate)
 public:
  rk::Ref<rk::Animator> gateAnim;
  rk::Ref<rk::SceneObject> otherGate;  // the closed gate, hidden while this one stands open

  void onStart() override;
  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;

  void closeGate();
};

}  // namespace rickshaw
