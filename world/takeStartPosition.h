#pragma once
// Shows one of several prepared objects, drawn at random.

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class takeStartPosition : public rk::Behaviour {
  RK_COMPONENT(takeStartPosition)
 public:
  std::vector<rk::Ref<rk::SceneObject>> startingPos;

  void onStart() override;
};

}  // namespace rickshaw
