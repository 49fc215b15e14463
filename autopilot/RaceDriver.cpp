#include "autopilot/RaceDriver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "autopilot/GroundMeasures.h"
#include "platform/SceneObject.h"

namespace rickshaw::autopilot {

namespace {

std::optional<int> numberOf(const std::string& name) {
  int n = 0;
  const char* end = name.data() + name.size();
  const auto [at, error] = std::from_chars(name.data(), end, n);
  if (name.empty() || error != std::errc() || at != end) return std::nullopt;
  return n;
}

// Where on the line a stop costs the smallest detour: the index it is inserted before.
std::size_t cheapestInsertion(const std::vector<rk::Vec3>& line, rk::Vec3 stop) {
  std::size_t best = line.size();
  float bestCost = std::numeric_limits<float>::max();
  for (std::size_t i = 1; i < line.size(); ++i) {
    const float cost = flatDistance(line[i - 1], stop) + flatDistance(stop, line[i]) -
                       flatDistance(line[i - 1], line[i]);
    if (cost < bestCost) bestCost = cost, best = i;
  }
  return best;
}

}  // namespace

bool RaceDriver::racing(const rk::Engine& engine) {
  return static_cast<bool>(engine.findWithTag("pos"));
}

// The checkpoints are numbered on the race's first frame; until then there is no plan.
bool RaceDriver::plan(const rk::Engine& engine, rk::Vec3 position) {
  std::vector<std::pair<int, rk::Vec3>> numbered;
  for (const auto& o : engine.findAllWithTag("pos")) {
    if (!o->activeInHierarchy()) continue;
    const auto n = numberOf(o->name());
    if (!n) return false;
    numbered.emplace_back(*n, o->transform().position());
  }
  if (numbered.empty()) return false;
  std::stable_sort(numbered.begin(), numbered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // From where the rickshaw stands, so that the line starts here and not at the checkpoint
  // nearest to the start (the last one, just behind the grid).
  line_.points = {position};
  for (const auto& [n, at] : numbered) line_.points.push_back(at);
  const rk::Vec3 last = line_.points.back();
  const rk::Vec3 before = line_.points[line_.points.size() - 2];
  const rk::Vec3 way = last - before;
  if (glm::length(way) > 1e-3f) line_.points.push_back(last + glm::normalize(way) * kRunOut);
  if (auto pickup = engine.findWithTag("pickUp"); pickup && !settings_.skipRacePickup) {
    const rk::Vec3 spot = pickup->transform().position();
    pickupAt_ = cheapestInsertion(line_.points, spot);
    line_.points.insert(line_.points.begin() + static_cast<std::ptrdiff_t>(*pickupAt_), spot);
  }
  line_.line = 1;
  return true;
}

std::optional<Aim> RaceDriver::aim(const rk::Engine& engine, rk::Vec3 position) {
  if (line_.points.empty() && !plan(engine, position)) return std::nullopt;
  auto aim = follower_.aim(line_, position);
  // Slow enough at the passenger's spot for the stop to hold the rickshaw there: on the way to it
  // and while it is close by, until the passenger has boarded (the spot's marker goes with it).
  const std::size_t next = follower_.nextPoint();
  if (!aim || !pickupAt_ || next > *pickupAt_ + 1 || !engine.findWithTag("pickUp")) return aim;
  const rk::Vec3 spot = line_.points[*pickupAt_];
  float metres = flatDistance(position, next > *pickupAt_ ? spot : line_.points[next]);
  for (std::size_t i = next + 1; i <= *pickupAt_; ++i)
    metres += flatDistance(line_.points[i - 1], line_.points[i]);
  aim->speed = std::min(aim->speed, brakingSpeed(kPickupSpeed, metres - 2, settings_.braking));
  return aim;
}

}  // namespace rickshaw::autopilot
