// The chase camera: behind and above the current vehicle (third person), or at the driver's eye
// (wheel view).
#include <cmath>

#include "platform/SceneObject.h"
#include "platform/Vehicle.h"

namespace rk {

namespace {
constexpr float kLookHeight = 1;  // metres above the vehicle's origin the camera looks at
}

void FollowCamera::chase(float seconds) {
  VehicleController* vehicle = VehicleController::current.get();
  if (!vehicle || !vehicle->object().activeInHierarchy()) return;
  const Transform& car = vehicle->transform();
  Transform& me = transform();
  const bool jump = chased_ != vehicle->id();
  chased_ = vehicle->id();
  if (mode == Mode::WheelView) {
    me.setPosition(Vec3(car.localToWorld() * Vec4(wheelViewOffset, 1)));
    me.setRotation(car.rotation());
    return;
  }
  // Behind the vehicle along its heading on the ground, so that pitching and rolling do not
  // swing the camera about.
  Vec3 back = -car.forward();
  back.y = 0;
  back = glm::length(back) > 1e-3f ? glm::normalize(back) : Vec3(0, 0, -1);
  const Vec3 wanted = car.position() + back * distance + kWorldUp * height;
  const float share = jump ? 1 : 1 - std::exp(-followSharpness * seconds);
  me.setPosition(lerp(me.position(), wanted, share));
  me.lookAt(car.position() + kWorldUp * kLookHeight);
}

}  // namespace rk
