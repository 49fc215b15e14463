#pragma once
// A passenger getting out at a drop point: climbs out (the boarding clip backwards), then walks
// toward its goal.

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/Navigation.h"

namespace rickshaw {

class destination : public rk::Behaviour {
  RK_COMPONENT(destination)
 public:
  rk::Ref<rk::NavAgent> agent;
  rk::Ref<rk::SceneObject> goal;
  rk::Ref<rk::ClipAnimation> anim;
  float time = 0;

  void onStart() override;
  void startWalk();
  void comeOut();
};

}  // namespace rickshaw
