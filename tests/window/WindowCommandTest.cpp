// `rickshaw window` under the virtual display: the game starts at the splash on the store given,
// granting the starting cash once, and a pause pressed by a scripted key does not stop the times
// of the keys and pictures after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/window/WindowCommand.h"
#include "engine/ScratchFolder.h"
#include "engine/SqliteStore.h"
#include "menu/splash.h"
#include "state/storedKeys.h"
#include "tests/window/SavedFrame.h"
#include "tests/window/VirtualDisplay.h"

namespace rktest {
namespace {

namespace fs = std::filesystem;

// The share of the rectangle's pixels as dark and blue as the pause panel's box.
double panelShare(const fs::path& file, int x0, int y0, int x1, int y1) {
  const Frame f = readPng(file);
  const int all = (std::min(x1, f.width) - x0) * (std::min(y1, f.height) - y0);
  if (all <= 0) return -1;
  const int n = f.countWhere([](Rgb p) { return p.r < 40 && p.g < 40 && p.b < 50 && p.b > p.r; },
                             x0, y0, x1, y1);
  return static_cast<double>(n) / all;
}

class WindowCommandTest : public ::testing::Test {
 protected:
  // The command writes the key bindings in the config folder: the test's own, never the user's.
  void SetUp() override {
    useFixtureDisplay();
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    fs::create_directories(frames);
    o.vsync = false;
    o.fixedFrame = 0.05;
    o.drawOnlySaved = true;
    o.width = 640, o.height = 360;
  }
  rk::ScratchFolder config{"window-command-config"};
  const fs::path frames = fs::path(RK_FRAMES_DIR);
  rickshaw::window::WindowCommandOptions o;
  rk::MemoryStore store;
};

// The whole game (no scene file) and the splash's own file: either way a new store holds the
// starting cash once, past the splash's first frame.
TEST_F(WindowCommandTest, ANewStoreHasTheStartingCashOnceAfterTheSplash) {
  for (const std::string scene : {"", RK_SOURCE_DIR "/assets/scenes/splash.json"}) {
    SCOPED_TRACE(scene.empty() ? "the game" : scene);
    rk::MemoryStore fresh;
    o.sceneFile = scene;
    o.frames = 200;  // a bound: the picture comes at frame 20
    const fs::path shot = frames / (scene.empty() ? "window-game-splash.png" : "window-splash.png");
    o.screenshots = {{1, shot.string()}};
    ASSERT_EQ(rickshaw::window::runWindow(o, fresh), 0);
    EXPECT_EQ(fresh.getInt(rickshaw::key::cash), rickshaw::splash::kStartingCash);
    // The consent panel's green accept button, left of the middle below the text.
    const Frame f = readPng(shot);
    ASSERT_FALSE(f.rgb.empty());
    const Rgb p = f.at(235, 240);
    EXPECT_TRUE(p.g > 120 && p.r < 100 && p.b < 120) << p.r << "," << p.g << "," << p.b;
  }
}

// City level 1: the call answered, the pause key pressed while driving stops the game clock; the
// picture and the second press after it still come, and the second press resumes the level.
TEST_F(WindowCommandTest, TheTimesAfterAPauseKeyStillComeAndTheRunEnds) {
  o.sceneFile = RK_SOURCE_DIR "/assets/scenes/city.json";
  o.unlockFirst = true;
  o.shows = {{6, "Canvas/introTexts/screenPhone", true}};
  o.keys = {{30, "P"}, {34, "P"}};
  const fs::path paused = frames / "window-paused.png", resumed = frames / "window-resumed.png";
  o.screenshots = {{32, paused.string()}, {36, resumed.string()}};
  o.frames = 1000;  // 50 s: a bound, so that a stopped clock fails the test rather than hangs it
  ASSERT_EQ(rickshaw::window::runWindow(o, store), 0);
  // A strip inside the pause panel's box, left of its buttons.
  const int x0 = 210, y0 = 70, x1 = 236, y1 = 290;
  EXPECT_GT(panelShare(paused, x0, y0, x1, y1), 0.9);
  EXPECT_LT(panelShare(resumed, x0, y0, x1, y1), 0.2);
}

// A scripted tap or show that cannot be done fails the run: a path naming nothing, or a time the
// run never reaches.
TEST_F(WindowCommandTest, AShowOrTapThatCannotBeDoneFailsTheRun) {
  o.sceneFile = RK_SOURCE_DIR "/assets/scenes/city.json";
  o.drawOnlySaved = false;
  o.frames = 3;
  const std::vector<std::vector<rickshaw::window::ShowObject>> cases = {
      {{0, "Canvas/no/such/panel", true}},
      {{0, "Canvas/no/such/panel", false}},
      {{1000, "Canvas/introTexts/screenPhone", true}},
  };
  for (const auto& shows : cases) {
    SCOPED_TRACE(shows[0].path + " at " + std::to_string(shows[0].gameSeconds));
    o.shows = shows;
    EXPECT_EQ(rickshaw::window::runWindow(o, store), 1);
  }
}

}  // namespace
}  // namespace rktest
