#pragma once
// A gate whose animator opens it while the player's rickshaw is in its volume.

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Ref.h"

namespace rickshaw {

class GateScript : public rk::Behaviour {
  RK_COMPONENT(GateScript)
 public:
  rk::Ref<rk::Animator> anim;

  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;
};

}  // namespace rickshaw
