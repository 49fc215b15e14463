#pragma once
// The game as every run boots it, headless or in a window: one engine over the player's store,
// the world systems (bodies, triggers, vehicles, walkers, follow cameras), the audio system, the
// analytics journal's file, the class-wide slots of the game reset, and the boot scene whose only
// object is the advertising and analytics bridge. The scenes are registered by the caller (the
// shipped ones with app/GameScenes.h); a frame source drives the frames: rk::HeadlessRunner at a
// fixed frame time, rk::RealTimeRunner at a window's pace.
//
// One game at a time: creating a host resets the class-wide slots.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ScratchFolder.h"

namespace rk {
class AudioSystem;
class Engine;
class FrameSource;
class KeyValueStore;
class Simulation;
}  // namespace rk

namespace rickshaw::host {

inline constexpr char kBootScene[] = "boot";

// Adds the boot scene: the bridge alone, as the splash scene starts it, for runs and tests that go
// straight to a driving scene. The bridge outlives every later scene.
void addBootScene(rk::Engine& engine, const std::string& name = kBootScene);

struct HostOptions {
  std::uint64_t seed = 1;
  bool physics = true;             // without: no body moves, no volume fires, no walker walks
  std::string analyticsFile = {};  // empty: events.jsonl in a temporary folder of the host's
  std::string tag = "host";        // names that folder ("rickshaw-TAG-…"), removed with the host
};

class GameHost {
 public:
  // `store` outlives the host.
  explicit GameHost(rk::KeyValueStore& store, HostOptions options = {});
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  rk::Engine& engine() { return *engine_; }
  const rk::Engine& engine() const { return *engine_; }
  // The world systems; absent until started when the options leave physics out.
  rk::Simulation* simulation() { return simulation_.get(); }
  rk::Simulation& startSimulation();
  // Takes each frame's one-shot sounds; a window gives it an output.
  rk::AudioSystem& audio() { return *audio_; }

  // Starts `scene` (the boot scene unless told) and runs its first frame, in which the bridge asks
  // for its adverts. False, with the reason, when the engine does not start there or the host's
  // temporary folder could not be made.
  bool boot(rk::FrameSource& frames, const std::string& scene = kBootScene,
            std::string* error = nullptr);

  const std::filesystem::path& analyticsFile() const { return analyticsFile_; }
  // The analytics events reported so far, by name, oldest first.
  std::vector<std::string> events() const;

 private:
  std::optional<rk::ScratchFolder> folder_;  // the host's own temporary folder, if it needs one
  std::filesystem::path analyticsFile_;
  std::unique_ptr<rk::Engine> engine_;
  std::unique_ptr<rk::Simulation> simulation_;
  std::unique_ptr<rk::AudioSystem> audio_;
};

}  // namespace rickshaw::host
