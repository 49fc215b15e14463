#pragma once
// The pump attendant's trigger volume: a rickshaw that arrives needing fuel is greeted by the
// attendant raising his hand and turning after it, until it is close enough to be served.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class fillerManChange : public rk::Behaviour {
  RK_COMPONENT(fillerManChange)
 public:
  rk::Ref<rk::SceneObject> handRiasingMan;  // carries a look-at behaviour
  rk::Ref<rk::SceneObject> idleMan;

  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;

  void checDistance();

 private:
  rk::Ref<rk::SceneObject> rickshaw() const;
};

}  // namespace rickshaw
