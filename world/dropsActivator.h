#pragma once
// A volume by the water: driving in splashes drops over the camera lens for a few seconds.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class dropsActivator : public rk::Behaviour {
  RK_COMPONENT(dropsActivator)
 public:
  rk::Ref<rk::SceneObject> drops;      // the drop objects; hidden when idle
  rk::Ref<rk::SceneObject> followCam;  // carries the lens filter

  void onTriggerEnter(rk::Collider& other) override;

  void hideEffect();
  void hideDrops();
};

}  // namespace rickshaw
