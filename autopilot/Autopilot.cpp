#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Steering.h"
#include "platform/Ui.h"

namespace rickshaw::autopilot {

namespace {
constexpr double kEngineStartSeconds = 1;  // engine off this long, and not at a stop: start it
constexpr float kPushingThrottle = 0.2f;
}  // namespace

Autopilot::Autopilot(rk::Engine& engine, AutopilotSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      stuck_(settings_.stuckSeconds, settings_.reverseSeconds) {}

std::optional<float> Autopilot::gauge() const {
  if (settings_.gauge.empty()) return std::nullopt;
  auto o = engine_.findByPath(settings_.gauge);
  if (!o || !o->activeInHierarchy()) return std::nullopt;
  auto image = o->getComponent<rk::Image>();
  if (!image) return std::nullopt;
  return image->fillAmount;
}

void Autopilot::update(double seconds) {
  if (auto press = buttons_.update(engine_, seconds, gauge()); press && onPress) onPress(*press);
  if (auto vehicle = rk::VehicleController::current) drive(*vehicle, seconds);
}

// Held at a stop (pickup, drop, pump, parking): the game has frozen it in place.
bool Autopilot::parked(const rk::VehicleController& vehicle) const {
  auto body = vehicle.body();
  return body && (body->constraints & (rk::kFreezePositionX | rk::kFreezePositionZ)) != 0;
}

// The player's "start engine": only when the game is not holding the rickshaw at a stop and the
// tank is not empty.
void Autopilot::startEngineWhenStalled(rk::VehicleController& vehicle, double seconds) {
  const auto fill = gauge();
  const bool stalled = !vehicle.engineRunning && !parked(vehicle) && (!fill || *fill > 0);
  engineOffFor_ = stalled ? engineOffFor_ + seconds : 0;
  if (engineOffFor_ < kEngineStartSeconds) return;
  vehicle.engineRunning = true;
  engineOffFor_ = 0;
}

void Autopilot::drive(rk::VehicleController& vehicle, double seconds) {
  rk::VehicleControls& c = vehicle.controls;
  const rk::Vec3 at = vehicle.transform().position();
  // In a race the game starts the engines, and stops them at the finish for good.
  const bool racing = RaceDriver::racing(engine_);
  if (!racing) startEngineWhenStalled(vehicle, seconds);
  const auto aim = racing ? race_.aim(engine_, at) : route_.aim(readGuidance(engine_), at);
  if (!vehicle.engineRunning || parked(vehicle) || !aim || aim->arrived) {
    c = {.throttle = 0, .steering = 0, .handbrake = 1};
    stuck_.reset();
    return;
  }
  // Traffic and pedestrians in the way: slow down or stop for them, or go round.
  const HazardAdvice hazard = hazards_.look(engine_, vehicle, aim->point, seconds);
  const float speed = std::min(aim->speed, hazard.detour ? settings_.cornerSpeed : hazard.speedCap);
  const rk::VehicleControls ahead =
      steerToward(vehicle, hazard.detour.value_or(aim->point), std::min(speed, hazard.speedCap));
  const bool wasReversing = stuck_.reversing();
  if (stuck_.update(seconds, ahead.throttle > kPushingThrottle, vehicle.speed())) {
    // Backing off with the wheel the other way swings the nose toward where it wants to go.
    if (!wasReversing) recoverySteering_ = ahead.steering >= 0 ? -1.0f : 1.0f;
    c = {.throttle = -1, .steering = recoverySteering_, .handbrake = 0};
    return;
  }
  c = ahead;
}

}  // namespace rickshaw::autopilot
