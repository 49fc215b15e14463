#pragma once
// Switches the scene objects that differ between the levels of one scene. It sits in a level's
// object, so it runs when the controller first shows that level, not when the scene loads.

#include <vector>

#include "platform/Component.h"

namespace rickshaw {

class levels_Things final : public rk::Behaviour {
  RK_COMPONENT(levels_Things)
 public:
  rk::Ref<rk::SceneObject> startObj;
  std::vector<rk::Ref<rk::SceneObject>> activate;
  std::vector<rk::Ref<rk::SceneObject>> de_activate;

  void onCreate() override;
  void onStart() override;
};

}  // namespace rickshaw
