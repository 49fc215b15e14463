#pragma once
// Shows another object a set time after this one is shown, and hides itself on request.

#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class hideAfterTime : public rk::Behaviour {
  RK_COMPONENT(hideAfterTime)
 public:
  float otherTime = 0;
  rk::Ref<rk::SceneObject> OtherObj;

  void onShow() override { invoke("show", otherTime); }
  void hideTime() { invoke("hide", 0); }
  void show() { OtherObj->setActive(true); }
  void hide() { object().setActive(false); }
};

}  // namespace rickshaw
