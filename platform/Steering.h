#pragma once
// Steering toward a point at a wanted speed: the shared driving arithmetic of the computer driver
// and the autopilot.

#include "platform/Transform.h"
#include "platform/Vehicle.h"

namespace rk {

// Bearing of `point` seen from `pose`, in degrees on the ground plane, positive to the right.
float bearingTo(const Transform& pose, Vec3 point);

// Controls that aim the front wheel at `point` and close in on `wantedSpeed` (km/h), easing off
// to a share of it for a point far to the side. No handbrake.
VehicleControls steerToward(const VehicleController& vehicle, Vec3 point, float wantedSpeed);

}  // namespace rk
