#pragma once
// What records a played level's inputs, or plays recorded ones back in place of the autopilot
// (app/replay/). The play runner tells it of each level as it starts and ends and, when it
// replays, asks it for each frame's inputs.

#include <string>

namespace rk {
class Engine;
}

namespace rickshaw::play {

class LevelTape {
 public:
  virtual ~LevelTape() = default;
  // The level of the career `scene` (its name) at `index` is loaded in `engine` and plays next.
  virtual void levelStarts(rk::Engine& engine, const std::string& scene, int index) = 0;
  // True: the tape gives the player's inputs and the autopilot stands by.
  virtual bool replays() const = 0;
  // Replaying, before each frame: gives the frame's inputs. False once the state has parted from
  // the recording or the level's recorded frames are all played: the play stops.
  virtual bool beforeFrame(rk::Engine& engine) = 0;
  // After the level's last frame; `stopped`: the play stopped there (a window closed).
  virtual void levelEnds(rk::Engine& engine, bool stopped) = 0;
};

}  // namespace rickshaw::play
