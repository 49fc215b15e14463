/*
 * Looks for states a level should never reach and answers with a sentence on the first one found,
 * or nullopt. A SoakInvariants takes the stored counters as an attempt begins, then carries the
 * outcomes seen from one check to the next. refillOutsidePump keeps nothing between calls and
 * reads the live scene instead. Neither writes to the store.
 */
#include "app/soak/SoakInvariants.h"

#include <fmt/format.h>

#include <array>
#include <climits>
#include <vector>

#include "fuel/fuelFilling.h"
#include "level/levelRules.h"
#include "platform/Engine.h"
#include "platform/Physics.h"
#include "platform/Store.h"
#include "platform/Vehicle.h"
#include "state/storedKeys.h"

namespace rickshaw::soak {

namespace {

struct Counter {
  const char* key;
  int top;  // the highest value the game may store
};

// Each career counter is raised only while at most its cap, so it stops one past the cap; the
// races (five) unlock up to their last.
std::array<Counter, 4> counters() {
  // The last raise happens at the cap itself, hence the one added: with a cap of 9, a stored 9
  // still becomes 10, the top. The fallback serves a scene without a rule.
  auto topOf = [](const char* scene, int fallback) {
    const auto rule = unlockRuleOf(scene);
    return rule ? rule->cap + 1 : fallback;
  };
  return {Counter{key::levels, topOf("city", 10)},
          Counter{key::highwaylevels, topOf("highway", 10)},
          Counter{key::offroadLevels, topOf("offroad", 5)}, Counter{key::multiPlayerLevels, 5}};
}

constexpr std::array<const char*, 5> kOwned = {key::rickshaw1, key::rickshaw2, key::rickshaw3,
                                               key::rickshaw4, key::rickshaw5};

// Beside the volume's edge still counts: the rickshaw is parked at the pump's mark, and its
// origin sits a little off its body's centre.
constexpr float kPumpMargin = 1.5f;

void pumpVolumes(const rk::SceneObject& o, std::vector<const rk::BoxCollider*>& out) {
  // An inactive object ends the descent, so pumps below it don't count.
  if (!o.activeInHierarchy()) return;
  if (o.getComponent<fuelFilling>())
    if (auto box = o.getComponent<rk::BoxCollider>()) out.push_back(box.get());
  for (const auto& child : o.children()) pumpVolumes(*child, out);
}

// Whether `point` is within the margin of the box: its nearest point of the box, in the world.
bool inside(const rk::BoxCollider& box, rk::Vec3 point) {
  const rk::Transform& t = box.object().transform();
  // Clamped in the box's own space, where its sides follow the axes, so a turned pump works too;
  // the distance is taken in the world, so scale doesn't stretch the margin. Unscaled, with size 4
  // around 0, x = 3 clamps to 2 and passes, 1 away; x = 4 is 2 away and fails.
  const rk::Vec3 local = rk::Vec3(t.worldToLocal() * glm::vec4(point, 1));
  const rk::Vec3 nearest =
      glm::clamp(local, box.center - box.size / 2.f, box.center + box.size / 2.f);
  return glm::distance(rk::Vec3(t.localToWorld() * glm::vec4(nearest, 1)), point) <= kPumpMargin;
}

}  // namespace

std::optional<std::string> refillOutsidePump(const rk::Engine& engine) {
  auto vehicle = rk::VehicleController::current;
  if (!fuelFilling::startFilling || !vehicle) return std::nullopt;
  std::vector<const rk::BoxCollider*> pumps;
  for (const auto& root : engine.roots()) pumpVolumes(*root, pumps);
  const rk::Vec3 at = vehicle->transform().position();
  // One pump near enough settles it; with no pumps at all the refill is reported.
  for (const auto* pump : pumps)
    if (inside(*pump, at)) return std::nullopt;
  return fmt::format("a refill runs with the rickshaw at ({:.1f}, {:.1f}, {:.1f}), outside {}",
                     at.x, at.y, at.z,
                     pumps.empty() ? std::string("any pump: the scene shows none")
                                   : fmt::format("the volumes of its {} pumps", pumps.size()));
}

SoakInvariants::SoakInvariants(const rk::KeyValueStore& store) {
  for (const auto& c : counters()) counters_[c.key] = store.getInt(c.key);
}

std::optional<std::string> SoakInvariants::check(const rk::KeyValueStore& store, bool won,
                                                 bool failed) {
  if (won && failed) return "the level shows both its failure and its victory";
  // Here failedSeen_ covers earlier frames only; it stays set even once the failure no longer
  // shows.
  if (won && failedSeen_) return "the level was won after it had failed";
  failedSeen_ = failedSeen_ || failed;
  wonSeen_ = wonSeen_ || won;
  const int cash = store.getInt(key::cash);
  if (cash < 0) return fmt::format("\"cash\" is negative: {}", cash);
  for (const auto& c : counters()) {
    const int now = store.getInt(c.key);
    // This baseline is never moved, so the rise is measured over the whole attempt: from 3, a 4
    // passes and a 5 is reported.
    const int before = counters_[c.key];
    if (now < 0 || now > c.top)
      return fmt::format("\"{}\" is {}, outside 0 to {}", c.key, now, c.top);
    if (now > before + 1)
      return fmt::format("\"{}\" rose from {} to {} in one level", c.key, before, now);
    if (now > before && failedSeen_)
      return fmt::format("\"{}\" rose from {} to {} in a failed level", c.key, before, now);
  }
  const int current = store.getInt(key::currentPlayer);
  // 0 needs no ownership key; 1 to 5 sit one lower in kOwned, so this range check must precede the
  // lookup.
  if (current < 0 || current > static_cast<int>(kOwned.size()))
    return fmt::format("\"currentPlayer\" is {}, no rickshaw's index", current);
  if (current > 0 && store.getInt(kOwned[static_cast<std::size_t>(current - 1)]) != 1)
    return fmt::format("\"currentPlayer\" is {}, a rickshaw not owned", current);
  return std::nullopt;
}

}  // namespace rickshaw::soak
