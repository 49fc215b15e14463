#pragma once
// Parking at a stop, shared by the parking slot, the pickup and drop points and the fuel pump:
// the rickshaw is put on the stop's marker, turned like the stop, held in place along X and Z
// (it may still settle in height), its engine is switched off and the stop's own volume stops
// firing. Releasing frees the body and starts the engine again.

#include "platform/Math.h"

namespace rk {
class SceneObject;
class Collider;
}  // namespace rk

namespace rickshaw::stopParking {

// `spot` is the marker's world position; `stop` the object whose world rotation the rickshaw
// takes (the volume's parent); `volume` the stop's own trigger, disabled so the stop fires once.
void park(rk::SceneObject& rickshaw, rk::Vec3 spot, const rk::SceneObject& stop,
          rk::Collider* volume);
void release(rk::SceneObject& rickshaw);

}  // namespace rickshaw::stopParking
