#pragma once
// The game's main job without a display: plays career levels of a scene with the autopilot in a
// headless session, one after the other as a player would (each level selected by its index and
// loaded as the menu loads it, on the same store), narrating what a spectator sees and ending
// with a summary table.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/play/LevelRange.h"
#include "app/play/PlaySettings.h"

namespace rk {
class KeyValueStore;
}

namespace rickshaw::session {
class HeadlessSession;
}

namespace rickshaw::play {

struct PlayOptions {
  std::string sceneFile;             // found already (SceneLookup.h)
  std::optional<LevelRange> levels;  // none: the play settings' levels, else all of the scene's
  double levelSeconds = 900;         // simulated seconds a level may take before it is given up
  // The store is a scratch one: a first level still locked in it is unlocked to start there.
  bool unlockFirst = false;
  std::uint64_t seed = 1;
  double frameSeconds = 0.02;
  bool skipRacePickup = false;  // the autopilot drives past the race passenger
};

struct LevelResult {
  enum class Outcome { won, failed, timedOut, locked };
  int index = 0;
  Outcome outcome = Outcome::locked;
  double gameSeconds = 0;  // since the level loaded, when it ended
  std::optional<int> fare;
  int refuelCost = 0;  // cash paid at pumps
  int videos = 0;      // rewarded videos watched
  int cashBefore = 0;
  int cashAfter = 0;
};

class PlayRunner {
 public:
  PlayRunner(PlayOptions options, rk::KeyValueStore& store, std::FILE* out, std::FILE* err);
  ~PlayRunner();
  PlayRunner(const PlayRunner&) = delete;
  PlayRunner& operator=(const PlayRunner&) = delete;

  // 0: every level won; 1: a level was not won; 2: bad input (settings, scene or levels), said
  // on `err` before anything plays.
  int run();

  const std::vector<LevelResult>& results() const { return results_; }
  // The analytics events of the whole run, in order.
  std::vector<std::string> events() const;

 private:
  bool prepare();
  LevelResult play(int index);
  void summary() const;

  PlayOptions options_;
  rk::KeyValueStore& store_;
  std::FILE* out_;
  std::FILE* err_;
  PlaySettings settings_;
  LevelRange range_;
  std::string scene_;                 // the scene's name, whose career is played
  const char* unlockKey_ = "levels";  // its stored counter of unlocked levels
  std::unique_ptr<session::HeadlessSession> session_;
  std::vector<LevelResult> results_;
};

}  // namespace rickshaw::play
