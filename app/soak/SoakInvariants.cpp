#include "app/soak/SoakInvariants.h"

#include <fmt/format.h>

#include <array>
#include <climits>

#include "level/levelRules.h"
#include "platform/Store.h"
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

}  // namespace

SoakInvariants::SoakInvariants(const rk::KeyValueStore& store) {
  for (const auto& c : counters()) counters_[c.key] = store.getInt(c.key);
}

std::optional<std::string> SoakInvariants::check(const rk::KeyValueStore& store, bool won,
                                                 bool failed) {
  if (won && failed) return "the level shows both its failure and its victory";
  if (won && failedSeen_) return "the level was won after it had failed";
  failedSeen_ = failedSeen_ || failed;
  wonSeen_ = wonSeen_ || won;
  const int cash = store.getInt(key::cash);
  if (cash < 0) return fmt::format("\"cash\" is negative: {}", cash);
  for (const auto& c : counters()) {
    const int now = store.getInt(c.key);
    const int before = counters_[c.key];
    if (now < 0 || now > c.top)
      return fmt::format("\"{}\" is {}, outside 0 to {}", c.key, now, c.top);
    if (now > before + 1)
      return fmt::format("\"{}\" rose from {} to {} in one level", c.key, before, now);
    if (now > before && failedSeen_)
      return fmt::format("\"{}\" rose from {} to {} in a failed level", c.key, before, now);
  }
  const int current = store.getInt(key::currentPlayer);
  if (current < 0 || current > static_cast<int>(kOwned.size()))
    return fmt::format("\"currentPlayer\" is {}, no rickshaw's index", current);
  if (current > 0 && store.getInt(kOwned[static_cast<std::size_t>(current - 1)]) != 1)
    return fmt::format("\"currentPlayer\" is {}, a rickshaw not owned", current);
  return std::nullopt;
}

}  // namespace rickshaw::soak
