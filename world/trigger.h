#pragma once
// The stop volume of a traffic vehicle: the vehicle waits while the player is inside, holds the
// traffic and pedestrians that enter, and lets them go again after a few seconds of real time.

#include "platform/Component.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace rk {
class SceneObject;
}

namespace rickshaw {

class trigger : public rk::Behaviour {
  RK_COMPONENT(trigger)
 public:
  // The player is inside some traffic stop volume (or left one less than 3 to 5 s ago). Shared by
  // every volume and kept across scene loads.
  static bool stopPlz;

  void onTriggerEnter(rk::Collider& other) override;
  void onTriggerExit(rk::Collider& other) override;
  void onCollisionEnter(const rk::Collision& collision) override;

  void hideCollider();
  rk::Routine startMoving(rk::Ref<rk::Collider> col);
  rk::Routine startMoving2();

 private:
  rk::Ref<rk::BoxCollider> volume() const;
  float holdSeconds();
  static void spinWheels(rk::SceneObject& vehicle, bool on);
};

}  // namespace rickshaw
