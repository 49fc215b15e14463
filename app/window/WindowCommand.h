#pragma once
// The game in a window: `rickshaw window` (the player plays the whole game from the splash, or
// drives a career level of a scene, in real time) and `rickshaw play --window` (the narrated
// autopilot play, shown as it plays).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/play/PlayRunner.h"
#include "engine/window/GameView.h"

namespace rk {
class KeyValueStore;
}

namespace rickshaw::window {

// A scene object shown (a panel, as the game shows it) or tapped (its buttons pressed, as by a
// finger) at a game time.
struct ShowObject {
  double gameSeconds = 0;
  std::string path;
  bool tap = false;
};

struct WindowCommandOptions {
  std::string sceneFile;  // found already; empty: the whole game, from the splash
  int level = 0;
  std::uint64_t seed = 1;
  bool unlockFirst = false;  // a scratch store
  std::vector<rk::window::Screenshot> screenshots;
  std::vector<rk::window::KeyPress> keys;
  std::vector<ShowObject> shows;
  int width = 1280, height = 720;
  bool drawOnlySaved = false;
  long frames = 0;         // 0: until the window is closed
  bool benchmark = false;  // print the frame-time figures at the end
  bool vsync = true;
  double fixedFrame = 0;  // seconds per frame; 0: real time
  // The player's own game: the device's date on the ride slips and the player's events.jsonl,
  // not the fixed date and scratch log of tests and pictures.
  bool playersOwn = false;
};

// In `rickshaw window` the times of the screenshots, keys, shows and taps count game time, and
// real time while the game clock stands still (paused), so that the times after a pause come.
// 0 when the window ran and closed; 1 when a picture could not be saved; 2 on bad input or no
// window (said on stderr).
int runWindow(const WindowCommandOptions& options, rk::KeyValueStore& store);

// The narrated autopilot play with a window onto it, `speed` times real time.
int runPlayInWindow(play::PlayOptions options, rk::KeyValueStore& store, double speed,
                    const WindowCommandOptions& view);

// "T FILE.png" pairs of --screenshot and "T KEY" pairs of --key: false with `why` for a bad time.
bool parseScreenshot(const std::string& seconds, const std::string& file,
                     rk::window::Screenshot& out, std::string& why);
bool parseKeyPress(const std::string& seconds, const std::string& key, rk::window::KeyPress& out,
                   std::string& why);

// "T PATH" pairs of --show and --tap (`option` names which), and "WIDTHxHEIGHT" of --size (16
// to 8192 pixels each way).
bool parseShow(const char* option, const std::string& seconds, const std::string& path,
               ShowObject& out, std::string& why);
bool parseSize(const std::string& text, int& width, int& height, std::string& why);

// The frame-time figures of a run, as the benchmark prints them.
void printFrameTimes(const rk::window::FrameTimes& times, std::FILE* out);

}  // namespace rickshaw::window
