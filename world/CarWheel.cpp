/*
 * Copies the pose of one physics wheel onto this object every frame.
 */
#include "world/CarWheel.h"

#include "platform/Transform.h"

namespace rickshaw {

RK_DESCRIBE(CarWheel, t) {
  t.field("targetWheel", &CarWheel::targetWheel);
  t.field("wheel", &CarWheel::wheel);
}

void CarWheel::onFrame() {
  const auto& wheels = targetWheel->wheels();
  // An index outside the list leaves the model where it was. The sign test comes first, so -1 is
  // never cast to a huge index.
  if (wheel < 0 || static_cast<std::size_t>(wheel) >= wheels.size()) return;
  wheelPosition = wheels[static_cast<std::size_t>(wheel)].position;
  wheelRotation = wheels[static_cast<std::size_t>(wheel)].rotation;
  transform().setPosition(wheelPosition);
  transform().setRotation(wheelRotation);
}

}  // namespace rickshaw
