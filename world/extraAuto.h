#pragma once
// Shows the prepared copy that matches the player's rickshaw.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class extraAuto : public rk::Behaviour {
  RK_COMPONENT(extraAuto)
 public:
  std::vector<rk::Ref<rk::SceneObject>> extraAutos;  // one per rickshaw

  void onStart() override;
};

}  // namespace rickshaw
