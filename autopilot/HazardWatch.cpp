#include "autopilot/HazardWatch.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "autopilot/GroundMeasures.h"
#include "autopilot/SiblingPositions.h"
#include "platform/SceneObject.h"

namespace rickshaw::autopilot {

namespace {

constexpr float kLookAhead = 20;    // metres
constexpr float kHalfWidth = 0.7f;  // the rickshaw's, with a little room
constexpr float kNose = 1.4f;       // metres from the rickshaw's centre to its front
constexpr float kStopShort = 1.5f;  // metres left between the nose and what it stops for
constexpr float kSideRoom = 0.8f;   // metres of room beside the rickshaw's path
constexpr double kWaitBeforeGoingRound = 2.5;
constexpr double kGiveUpGoingRound = 8;
constexpr float kPassWide = 2.6f;    // metres beside the hazard's edge when going round
constexpr float kStandingStill = 1;  // km/h
constexpr float kFarthestPart = 3;   // metres from a hazard's centre to the edge of its far part

// Parts of a hazard as circles along its length: a car is three, a person one.
struct Part {
  rk::Vec3 centre;
  float radius;
};

// `at`: where the object stands.
std::array<Part, 3> partsOf(const rk::SceneObject& o, rk::Vec3 at, bool vehicle, int& count) {
  if (!vehicle) {
    count = 1;
    return {Part{at, 0.4f}, Part{}, Part{}};
  }
  const rk::Vec3 along = flat(o.transform().forward()) * 1.5f;
  count = 3;
  return {Part{at, 1.1f}, Part{at + along, 1.1f}, Part{at - along, 1.1f}};
}

// Appends the objects of `list` shown, other than `passing`, that stand within reach of `me` on
// the ground, in their order: few do, so the rest of their positions is worked out for those only.
[[gnu::noinline]] void gatherNear(const std::vector<rk::SceneObject*>& list, rk::Vec3 me,
                                  std::uint64_t passing,
                                  std::vector<const rk::SceneObject*>& near) {
  static const float reach = squaredReach(kLookAhead + kFarthestPart);
  SiblingPositions positions;
  for (const rk::SceneObject* o : list) {
    if (!o->activeInHierarchy() || o->serial() == passing) continue;
    // glm::length(flat(at - me)) > kLookAhead + kFarthestPart to the bit (the flat y's 0 adds
    // nothing).
    const rk::Vec2 ground = positions.groundOf(o->transform());
    const float dx = ground.x - me.x, dz = ground.y - me.z;
    if (!(dx * dx + dz * dz > reach)) near.push_back(o);
  }
}

}  // namespace

std::optional<HazardWatch::Seen> HazardWatch::nearestInTheWay(
    rk::Engine& engine, const rk::VehicleController& vehicle) {
  const rk::Vec3 me = vehicle.transform().position();
  const rk::Vec3 heading =
      glm::normalize(flat(vehicle.transform().forward()) + rk::Vec3(0, 0, 1e-6f));
  const rk::Vec3 side{heading.z, 0, -heading.x};
  if (listsOf_ != &engine) {
    listsOf_ = &engine;
    traffic_ = &engine.taggedObjects("stoptrafic");
    people_ = &engine.taggedObjects("People");
  }
  const std::uint64_t passing = passing_.value_or(0);
  near_.clear();
  gatherNear(*traffic_, me, passing, near_);
  const std::size_t vehicles = near_.size();
  gatherNear(*people_, me, passing, near_);
  SiblingPositions positions;
  std::optional<Seen> nearest;
  for (std::size_t n = 0; n < near_.size(); ++n) {
    const rk::SceneObject* o = near_[n];
    const bool vehicleTag = n < vehicles;
    const rk::Vec3 at = positions.of(o->transform());
    int count = 0;
    const auto parts = partsOf(*o, at, vehicleTag, count);
    for (int i = 0; i < count; ++i) {
      const rk::Vec3 d = flat(parts[i].centre - me);
      const float ahead = glm::dot(d, heading) - parts[i].radius;
      const float across = std::abs(glm::dot(d, side));
      if (ahead < 0 || ahead > kLookAhead) continue;
      if (across > kHalfWidth + parts[i].radius + kSideRoom) continue;
      if (!nearest || ahead < nearest->ahead)
        nearest = Seen{o->serial(), at, ahead, vehicleTag ? 2.2f : 0.4f};
    }
  }
  return nearest;
}

// Beside the hazard on the side the route goes on (else the side the rickshaw is already on),
// a little beyond it.
rk::Vec3 HazardWatch::wayRound(const rk::VehicleController& vehicle, const Seen& hazard,
                               rk::Vec3 aim) const {
  const rk::Vec3 me = vehicle.transform().position();
  const rk::Vec3 heading = glm::normalize(flat(hazard.position - me) + rk::Vec3(0, 0, 1e-6f));
  const rk::Vec3 side{heading.z, 0, -heading.x};
  float towards = glm::dot(flat(aim - hazard.position), side);
  if (std::abs(towards) < 0.5f) towards = glm::dot(flat(me - hazard.position), side);
  const float sign = towards >= 0 ? 1.0f : -1.0f;
  return hazard.position + side * (sign * (hazard.radius + kPassWide)) + heading * hazard.radius;
}

HazardAdvice HazardWatch::look(rk::Engine& engine, const rk::VehicleController& vehicle,
                               rk::Vec3 aim, double seconds) {
  HazardAdvice advice;
  if (passing_) {
    detourFor_ += seconds;
    const rk::Vec3 me = vehicle.transform().position();
    const bool reached = glm::length(flat(detourPoint_ - me)) < 1.5f;
    if (reached || detourFor_ > kGiveUpGoingRound)
      passing_.reset();
    else
      advice.detour = detourPoint_;
  }
  const auto hazard = nearestInTheWay(engine, vehicle);
  if (!hazard) {
    blockedFor_ = 0;
    return advice;
  }
  const float gap = std::max(hazard->ahead - kNose - kStopShort, 0.0f);
  advice.speedCap = brakingSpeed(0, gap, braking_);
  const bool standing = std::abs(vehicle.speed()) < kStandingStill && gap < 1;
  blockedFor_ = standing ? blockedFor_ + seconds : 0;
  if (blockedFor_ >= kWaitBeforeGoingRound && !passing_) {
    passing_ = hazard->serial;
    detourPoint_ = wayRound(vehicle, *hazard, aim);
    detourFor_ = 0;
    blockedFor_ = 0;
    ++detours_;
    advice.detour = detourPoint_;
  }
  return advice;
}

}  // namespace rickshaw::autopilot
