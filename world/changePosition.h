#pragma once
// Takes the start point of the scene (the object tagged "start") as its position and turns to
// face the way it faces.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class changePosition : public rk::Behaviour {
  RK_COMPONENT(changePosition)
 public:
  rk::Ref<rk::SceneObject> position;  // replaced before the first frame

  void onStart() override;
};

}  // namespace rickshaw
