#pragma once
// A hash of the game state after every physics step, to show that a run is deterministic: the
// bodies' poses and velocities, every shown object and its pose, the images' fill (the gauge),
// the stored progress and the timed steps and routines pending. Each part has its own hash, so
// two traces that differ say what differs first.

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/Engine.h"

namespace rickshaw::hash {

enum class Part { bodies, shown, images, store, timers };
inline constexpr std::array<const char*, 5> kPartNames = {"bodies", "shown objects", "images",
                                                          "stored keys", "timers pending"};

struct StepHash {
  std::uint64_t total = 0;
  std::array<std::uint64_t, kPartNames.size()> parts{};
};

// The state of `engine` now.
StepHash hashState(rk::Engine& engine);

// Hashes after each physics step, as a physics-slot system added after the bodies' own; writes
// one line per step to `trace` when given.
class StateHash final : public rk::System {
 public:
  explicit StateHash(rk::Engine& engine, std::FILE* trace = nullptr);
  ~StateHash() override;
  StateHash(const StateHash&) = delete;
  StateHash& operator=(const StateHash&) = delete;

  void run(double seconds) override;
  // Told of each step's hash as it is taken (a replay's recorder, its checker).
  std::function<void(long step, const StepHash&)> onStep;
  long steps() const { return steps_; }
  // The hash after the last step; every step's hashes folded in.
  std::uint64_t runHash() const { return run_; }

 private:
  rk::Engine& engine_;
  std::FILE* trace_;
  long steps_ = 0;
  std::uint64_t run_ = 0;
};

// One step of a trace file: "step N total bodies shown images store timers", in hex.
std::string traceLine(long step, const StepHash& h);

// The first difference of two trace files: the step and the parts that differ; none when the
// traces agree. A file that cannot be read is said so.
std::optional<std::string> compareTraces(const std::string& a, const std::string& b);

}  // namespace rickshaw::hash
