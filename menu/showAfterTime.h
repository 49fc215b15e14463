#pragma once
// Hides an object a set time after this behaviour starts (despite its name, it only hides).

#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class showAfterTime : public rk::Behaviour {
  RK_COMPONENT(showAfterTime)
 public:
  float time = 0;
  rk::Ref<rk::SceneObject> obj;

  void onStart() override { invoke("show", time); }
  void show() { obj->setActive(false); }
};

}  // namespace rickshaw
