#pragma once
// Races as a player sees the course: the numbered checkpoints along it (the shown volumes tagged
// "pos", numbered by their names) and the race passenger waiting by the road (the shown marker
// tagged "pickUp"). It lays one line from where the rickshaw stands through the checkpoints in
// their order, with the passenger's spot where it is the smallest detour, and on past the last
// checkpoint through the finish; the route follower drives that line, slowing for the pickup.

#include <optional>

#include "autopilot/AutopilotSettings.h"
#include "autopilot/Guidance.h"
#include "autopilot/RouteFollower.h"
#include "platform/Engine.h"

namespace rickshaw::autopilot {

class RaceDriver {
 public:
  static constexpr float kPickupSpeed = 12;  // km/h when reaching the passenger's spot
  static constexpr float kRunOut = 25;       // metres driven on past the last checkpoint

  explicit RaceDriver(const AutopilotSettings& settings) : settings_(settings) {}

  // A race course shows: there are numbered checkpoints to drive through.
  static bool racing(const rk::Engine& engine);
  // Where to drive and how fast; nothing while the checkpoints are not numbered yet.
  std::optional<Aim> aim(const rk::Engine& engine, rk::Vec3 position);

  // The planned line (empty until planned) and where the pickup is on it, if it is.
  const Guidance& line() const { return line_; }
  std::optional<std::size_t> pickupPoint() const { return pickupAt_; }

 private:
  bool plan(const rk::Engine& engine, rk::Vec3 position);

  const AutopilotSettings& settings_;
  RouteFollower follower_{settings_};
  Guidance line_;
  std::optional<std::size_t> pickupAt_;
};

}  // namespace rickshaw::autopilot
