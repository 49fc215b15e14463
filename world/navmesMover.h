#pragma once
// Sends a character over the walkable mesh to a fixed destination, walking.

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Navigation.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class navmesMover : public rk::Behaviour {
  RK_COMPONENT(navmesMover)
 public:
  rk::Ref<rk::SceneObject> destination;
  rk::Ref<rk::Animator> myAnim;

  void onStart() override;

 private:
  rk::Ref<rk::NavAgent> agent;
};

}  // namespace rickshaw
