#pragma once
// The game's main job without a display: plays career levels of a scene with the autopilot in a
// headless session, one after the other as a player would (each level selected by its index and
// loaded as the menu loads it, on the same store), narrating what a spectator sees and ending
// with a summary table; or several careers one after the other, the cash carried on.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/play/LevelRange.h"
#include "app/play/LevelTape.h"
#include "app/play/PlaySettings.h"

namespace rk {
class Engine;
class KeyValueStore;
namespace scene {
class SceneFileSource;
}
}  // namespace rk

namespace rickshaw::session {
class HeadlessSession;
}

namespace rickshaw::play {

struct PlayOptions {
  std::string sceneFile;             // found already (SceneLookup.h)
  std::optional<LevelRange> levels;  // none: the play settings' levels, else all of the scene's
  // Careers played whole after the first, in order, on the same store (`rickshaw play --all`).
  std::vector<std::string> nextScenes;
  double levelSeconds = 900;  // simulated seconds a level may take before it is given up
  // The store is a scratch one: a first level still locked in it is unlocked to start there.
  bool unlockFirst = false;
  std::uint64_t seed = 1;
  double frameSeconds = 0.02;
  std::string date;  // the trip slip's "DD-MM-YYYY"; empty: the session's fixed date
  // Called after each frame (a window draws it and keeps pace with real time); false stops the
  // play, leaving the levels not yet played out of the summary.
  std::function<bool(session::HeadlessSession&)> afterFrame;
  // Called before a career's session goes (the next career's comes, or the run ends): a window
  // onto it closes.
  std::function<void(session::HeadlessSession&)> sessionEnds;
  bool skipRacePickup = false;  // the autopilot drives past the race passenger
  bool hash = false;            // print each level's state hash (app/hash/StateHash.h)
  std::FILE* trace = nullptr;   // every physics step's state hash, one line each
  LevelTape* tape = nullptr;    // records the levels' inputs, or replays recorded ones
};

struct LevelResult {
  // stopped: the window closed; notSaved: the store failed to save progress
  enum class Outcome { won, failed, timedOut, locked, notSaved, stopped };
  std::string scene;  // the career's scene
  int index = 0;
  Outcome outcome = Outcome::locked;
  double gameSeconds = 0;  // since the level loaded, when it ended
  std::optional<int> fare;
  int refuelCost = 0;   // cash paid at pumps
  int videos = 0;       // rewarded videos watched
  int knockedDown = 0;  // pedestrians
  int cashBefore = 0;
  int cashAfter = 0;
  std::optional<std::uint64_t> stateHash;  // every step's folded in, when asked for
};

// What a run's levels came to: the fares paid, the cash paid at pumps, the videos watched.
struct Totals {
  int fares = 0;
  int refuels = 0;
  int videos = 0;
  int won = 0;
};
Totals totalsOf(const std::vector<LevelResult>& results);

class Narrator;

// Plays the level the session has just loaded with the autopilot, narrated on `out`, until its
// trip slip is typed out, it fails, or `options.levelSeconds` pass. `atStart` may tell more first.
LevelResult playLoadedLevel(session::HeadlessSession& session, const PlaySettings& settings,
                            const PlayOptions& options, int index, std::FILE* out,
                            const std::function<void(Narrator&)>& atStart = {});

// The table of results, one line per level, the totals, and the cash before and after.
void printSummary(std::FILE* out, const std::vector<LevelResult>& results);
// After a store failure (a play stops at once then): says which values were not saved, on `out`,
// and returns true; false while every write has landed.
bool reportUnsaved(std::FILE* out, const rk::KeyValueStore& store);

class PlayRunner {
 public:
  PlayRunner(PlayOptions options, rk::KeyValueStore& store, std::FILE* out, std::FILE* err);
  ~PlayRunner();
  PlayRunner(const PlayRunner&) = delete;
  PlayRunner& operator=(const PlayRunner&) = delete;

  // 0: every level won (a level stopped by closing the window aside); 1: a level was not won; 2:
  // bad input (settings, scene or levels), said on `err` before anything plays; 3: the store failed
  // to save progress, and the play stopped at once (the summary lists what was not saved).
  int run();

  Totals totals() const { return totalsOf(results_); }

  const std::vector<LevelResult>& results() const { return results_; }
  // The analytics events of the whole run, in order.
  std::vector<std::string> events() const;

 private:
  // One scene's career as it is to be played.
  struct Career {
    std::string file;
    // The scene file read once here: its name and level count come from it, and the session
    // boots with it.
    std::shared_ptr<rk::scene::SceneFileSource> source;
    PlaySettings settings;
    LevelRange range;
    std::string scene;                 // the scene's name, whose career is played
    const char* unlockKey = "levels";  // its stored counter of unlocked levels
  };
  bool prepare(const std::string& file, std::optional<LevelRange> levels, Career& career) const;
  bool playCareer(const Career& career);
  LevelResult play(const Career& career, int index);
  bool storeFailed() const;
  void sessionEnds();

  PlayOptions options_;
  rk::KeyValueStore& store_;
  std::FILE* out_;
  std::FILE* err_;
  std::unique_ptr<session::HeadlessSession> session_;
  std::vector<std::string> earlierEvents_;  // of the careers played before the current one
  std::vector<LevelResult> results_;
  bool stopped_ = false;
};

}  // namespace rickshaw::play
