#pragma once
// The game's invariants, checked by the soak after every frame of a level: the cash within its
// range, the career counters within their caps and raised only by a won level, "currentPlayer"
// naming an owned rickshaw, and one outcome per level, never a win after a failure; no refill
// outside a pump's volume.

#include <map>
#include <optional>
#include <string>

namespace rk {
class Engine;
class KeyValueStore;
}  // namespace rk

namespace rickshaw::soak {

class SoakInvariants {
 public:
  // Takes the stored counters as the level starts.
  explicit SoakInvariants(const rk::KeyValueStore& store);

  // What is broken after this frame, if anything; `won` and `failed` are what the screen shows.
  std::optional<std::string> check(const rk::KeyValueStore& store, bool won, bool failed);

 private:
  std::map<std::string, int> counters_;  // by key, as the level started
  bool failedSeen_ = false;
  bool wonSeen_ = false;
};

// A refill running (the gauge raised) while the rickshaw driven is outside every pump's volume.
std::optional<std::string> refillOutsidePump(const rk::Engine& engine);

}  // namespace rickshaw::soak
