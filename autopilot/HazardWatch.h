#pragma once
// Looks down the road through the windscreen for traffic ("stoptrafic") and pedestrians
// ("People"): caps the speed so that the rickshaw stops short of the nearest one in its way, and
// when one has stood in the way for a while (a car holding for the rickshaw, say) it steers round
// it on the side the route goes on.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"
#include "platform/Vehicle.h"

namespace rickshaw::autopilot {

struct HazardAdvice {
  float speedCap = 1e9f;           // km/h
  std::optional<rk::Vec3> detour;  // drive here instead of the route's point
};

class HazardWatch {
 public:
  explicit HazardWatch(float braking) : braking_(braking) {}

  // `aim`: the point the route wants to drive to now.
  HazardAdvice look(rk::Engine& engine, const rk::VehicleController& vehicle, rk::Vec3 aim,
                    double seconds);
  // Times it went round something standing in the way.
  int detours() const { return detours_; }

 private:
  struct Seen {
    std::uint64_t serial = 0;
    rk::Vec3 position{0, 0, 0};
    float ahead = 0;  // metres along the rickshaw's heading to its nearest part
    float radius = 0;
  };
  std::optional<Seen> nearestInTheWay(rk::Engine& engine, const rk::VehicleController& vehicle);
  rk::Vec3 wayRound(const rk::VehicleController& vehicle, const Seen& hazard, rk::Vec3 aim) const;

  float braking_;
  double blockedFor_ = 0;
  std::optional<std::uint64_t> passing_;  // the one being driven round
  rk::Vec3 detourPoint_{0, 0, 0};
  double detourFor_ = 0;
  int detours_ = 0;
  // The engine's lists of traffic and pedestrians, searched for at the first look in an engine.
  const rk::Engine* listsOf_ = nullptr;
  const std::vector<rk::SceneObject*>* traffic_ = nullptr;
  const std::vector<rk::SceneObject*>* people_ = nullptr;
  std::vector<const rk::SceneObject*> near_;  // of the last look, kept for its room
};

}  // namespace rickshaw::autopilot
