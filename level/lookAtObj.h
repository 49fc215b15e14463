#pragma once
// Keeps its object turned toward a target while enabled; disabled, the object keeps its last turn.

#include "platform/Component.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class lookAtObj : public rk::Behaviour {
  RK_COMPONENT(lookAtObj)
 public:
  rk::Ref<rk::SceneObject> target;

  void onFrame() override;
};

}  // namespace rickshaw
