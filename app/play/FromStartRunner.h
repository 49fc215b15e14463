#pragma once
// The whole way, played headless as a new player would: the application starts at the splash,
// the menu pilot accepts consent and goes through the menu by tapping shown buttons only (mode,
// environment, level, the store, start), the autopilot plays the city level, the pilot goes back
// to the level list through the complete panel and goes on with the next level. In the store it
// buys the next rickshaw whenever the shown cash allows, and the next level is driven with it.
// The splash, the menu and every level are narrated, and a summary table ends the run.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/play/PlayRunner.h"

namespace rk {
class KeyValueStore;
}

namespace rickshaw::play {

class FromStartRunner {
 public:
  // `options.sceneFile` is the city's scene file (its play settings lie beside it); the menu's
  // play settings lie beside the menu scene in the same folder.
  FromStartRunner(PlayOptions options, rk::KeyValueStore& store, std::FILE* out, std::FILE* err);
  ~FromStartRunner();
  FromStartRunner(const FromStartRunner&) = delete;
  FromStartRunner& operator=(const FromStartRunner&) = delete;

  // 0: every level won; 1: a level was not won or the menu did not lead to it; 2: bad input,
  // said on `err` before anything plays.
  int run();

  const std::vector<LevelResult>& results() const { return results_; }
  // The rickshaw each level was driven with, by result.
  const std::vector<int>& rickshaws() const { return rickshaws_; }
  std::vector<std::string> events() const;

  // Game seconds the splash and the menu may take to lead to the next level.
  static constexpr double kMenuSeconds = 120;

 private:
  bool prepare();
  bool throughMenuTo(int index);
  void menuFrame();

  PlayOptions options_;
  rk::KeyValueStore& store_;
  std::FILE* out_;
  std::FILE* err_;
  PlaySettings city_;
  PlaySettings menu_;
  LevelRange range_;
  std::unique_ptr<session::HeadlessSession> session_;
  std::unique_ptr<autopilot::MenuPilot> pilot_;
  std::unique_ptr<class MenuNarrator> narrator_;
  std::string scene_;  // the scene whose heading was printed last
  std::vector<LevelResult> results_;
  std::vector<int> rickshaws_;
};

}  // namespace rickshaw::play
