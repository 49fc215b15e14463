// The chase camera: behind and above the current vehicle (third person), or at the driver's eye
// (wheel view).
#include <algorithm>
#include <cmath>

#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Vehicle.h"

namespace rk {

namespace {
constexpr float kLookHeight = 1;  // metres above the vehicle's origin the camera looks at
}

void FollowCamera::chase(float seconds, float fraction) {
  VehicleController* vehicle = VehicleController::current.get();
  if (!vehicle || !vehicle->object().activeInHierarchy()) return;
  // The vehicle where the renderer draws it, so that it does not shake on screen.
  const Transform& car = vehicle->transform();
  const Ref<Rigidbody> body = vehicle->object().getComponent<Rigidbody>();
  const Vec3 carPosition = body ? body->interpolatedPosition(fraction) : car.position();
  const Quat carRotation = body ? body->interpolatedRotation(fraction) : car.rotation();
  Transform& me = transform();
  const bool jump = chased_ != vehicle->id();
  chased_ = vehicle->id();
  if (mode == Mode::WheelView) {
    me.setPosition(
        Vec3(interpolatedLocalToWorld(vehicle->object(), fraction) * Vec4(wheelViewOffset, 1)));
    me.setRotation(carRotation);
    lastWanted_.reset();  // back in third person, the camera glides out from the seat
    return;
  }
  // Behind the vehicle along its heading on the ground, so that pitching and rolling do not
  // swing the camera about.
  Vec3 back = -(carRotation * kForward);
  back.y = 0;
  back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vec3(0, 0, -1);
  const Vec3 wanted = carPosition + back * distance + kWorldUp * height;
  me.setPosition(jump ? wanted : follow(me.position(), wanted, seconds));
  lastWanted_ = wanted;
  me.lookAt(carPosition + kWorldUp * kLookHeight);
}

// The camera closes its gap to the place it wants at `followSharpness`, that place taken to move
// evenly over the frame: the exact answer for a steady chase, so a car driven at a steady speed
// has the camera at the same distance behind it at 30, 60 or 144 frames a second.
Vec3 FollowCamera::follow(Vec3 from, Vec3 wanted, float seconds) const {
  if (seconds <= 0) return from;  // paused
  const float k = std::max(followSharpness, 1e-3f);
  const Vec3 before = lastWanted_.value_or(wanted);
  const Vec3 steadyGap = (wanted - before) / (k * seconds);  // speed over sharpness
  const Vec3 gap = before - from;
  return wanted - steadyGap - (gap - steadyGap) * std::exp(-k * seconds);
}

}  // namespace rk
