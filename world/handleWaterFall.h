#pragma once
// Switches waterfalls on and off when the player's rickshaw drives into its volume.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class handleWaterFall : public rk::Behaviour {
  RK_COMPONENT(handleWaterFall)
 public:
  std::vector<rk::Ref<rk::SceneObject>> waterfall_to_Active;
  std::vector<rk::Ref<rk::SceneObject>> waterfall_to_deActive;

  void onTriggerEnter(rk::Collider& other) override;
};

}  // namespace rickshaw
