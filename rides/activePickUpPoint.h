#pragma once
// Reveals a level's first pickup point once a refuel has ended.

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

namespace rickshaw {

class activePickUpPoint : public rk::Behaviour {
  RK_COMPONENT(activePickUpPoint)
 public:
  // The request to reveal the point, raised at the end of a refuel.
  static inline bool activePickPoint = false;
  static rk::Ref<activePickUpPoint> instance;

  rk::Ref<rk::SceneObject> pickPoint;
  bool isOnce = false;

  void onStart() override;
  void onFrame() override;
};

}  // namespace rickshaw
